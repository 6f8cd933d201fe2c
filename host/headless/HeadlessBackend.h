#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/app/Backend.h"
#include "host/app/FakeRefreshClock.h"
#include "host/clock/FakeClock.h"
#include "host/headless/Script.h"

namespace host {

// Running with no window: an off-screen GL surface, a fake clock moved on
// 1/60 s a refresh, or 1/n s for a slower display (installed as the engine's
// clock while the backend lives),
// and input from a script, which also answers the alerts. The run ends after
// its last frame or at the script's "terminate".
class HeadlessBackend : public Backend {
public:
    using SurfaceFactory = std::function<std::unique_ptr<GLSurface>(const SurfaceRequest&)>;

    struct Options {
        Script script;
        // The number of refreshes to run; negative runs until the script ends it.
        int64_t frames = -1;
        // Where saved frames go.
        std::string framesFolder = ".";
        // Makes the GL surfaces; null makes headless EGL surfaces.
        SurfaceFactory surfaceFactory;
        // A clock of the caller's to move instead of one of the backend's own.
        FakeClock* clock = nullptr;
        // The display's refreshes a second: the clock moves 1/n s a refresh.
        int framesPerSecond = FakeClock::kDefaultTicksPerSecond;
    };

    explicit HeadlessBackend(Options options);
    ~HeadlessBackend() override;

    const char* name() const override { return "headless"; }
    std::unique_ptr<GLSurface> createSurface(const SurfaceRequest& request) override;
    RefreshClock& refreshClock() override { return _refreshClock; }
    void deliverEvents(int64_t refresh, Platform& platform) override;
    void finishRefresh(int64_t refresh, Platform& platform) override;
    // The alert waits for the script's "alert-button".
    void presentAlert(const AlertView& alert, Platform& platform) override;

private:
    void deliver(const ScriptEvent& event, Platform& platform, TouchSet& touches, TouchPhase& phase);
    void saveFrame(const ScriptEvent& event);
    void answerAlert(const ScriptEvent& event, Platform& platform);

    Options _options;
    FakeClock _ownClock;
    FakeClock& _clock;
    FakeRefreshClock _refreshClock;
    // The next script event not yet delivered, and the next not yet finished.
    size_t _nextEvent = 0;
    size_t _nextFinish = 0;
};

}  // namespace host
