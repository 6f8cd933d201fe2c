// Launches the game headless, as its program does, and times it from the
// start of main to the end of the title's first frame, in three stages: the
// platform (the headless backend and the services), the launch (the shell's
// and the game's launch: the engine's view, the director, the title built)
// and the first frame (the refresh that brings the title up and draws it).
//
//   first_frame_bench
//
// Under callgrind each stage's costs are dumped as it ends, the code before
// main first (bench/callgrind-first-frame reads the dumps). The settings and
// the services' files go to a temporary folder, removed at the end.

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "ScratchHome.h"
#include "game/AppDelegate.h"
#include "host/app/Platform.h"
#include "host/app/ServiceSettings.h"
#include "host/headless/HeadlessBackend.h"
#include "host/storage/StateDirectory.h"
#include "proj.ios_mac/ios/AppController.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

// The engine's application instance, made before main runs, as in the game's program.
AppDelegate sharedApplication;

double milliseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Ends a stage: its costs dumped under callgrind, its time printed.
void endStage(const char* name, Clock::time_point& stageStart) {
    CALLGRIND_DUMP_STATS_AT(name);
    const Clock::time_point now = Clock::now();
    std::printf("  %-14s %8.2f ms\n", name, milliseconds(now - stageStart));
    stageStart = now;
}

}  // namespace

int main() {
    CALLGRIND_DUMP_STATS_AT("before main");
    const Clock::time_point start = Clock::now();
    Clock::time_point stageStart = start;
    const ScratchHome home("first_frame_bench");
    std::printf("from the start of main to the title's first frame, headless:\n");

    host::Platform platform(std::make_unique<host::HeadlessBackend>(host::HeadlessBackend::Options{}),
                            host::DeviceProfile::fourInchPhone());
    platform.setServices(host::Services::local(host::stateDirectory(), "tessera"));
    platform.setSettings(host::ServiceSettings::load());
    AppController controller;
    endStage("platform", stageStart);

    platform.launch(controller);
    endStage("launch", stageStart);

    platform.runRefresh();
    endStage("first frame", stageStart);

    std::printf("  %-14s %8.2f ms\n", "in all", milliseconds(Clock::now() - start));
    tessera::Director* director = tessera::Director::getInstance();
    const bool drawn =
        director->getRunningScene() != nullptr && director->getRenderer()->getDrawnBatches() > 0;
    std::printf("the first frame %s (%d draw calls)\n", drawn ? "shows the title" : "drew nothing",
                director->getRenderer()->getDrawnBatches());
    return drawn ? 0 : 1;
}
