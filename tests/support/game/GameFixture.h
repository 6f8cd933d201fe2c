#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/CourseTable.h"
#include "host/app/Platform.h"
#include "host/headless/Script.h"
#include "host/ui/DeviceProfile.h"
#include "proj.ios_mac/ios/AppController.h"
#include "support/EngineFixture.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "support/audio/RecordingAudioEngine.h"
#include "support/game/LoggedEvent.h"
#include "support/game/RecordingNativeBridge.h"
#include "support/host/RecordingServices.h"

namespace testing_support {

// The game launched headless through its application shell on the fake
// clock: the generated resources, the settings in a folder of the test's own,
// the sound recorded, the platform bridge's calls recorded on their way to
// the shell's bridge over recording services, the event log in a file. The
// test runs it frame by frame and touches the screen between frames (which
// the game sees at the start of the next frame, where a script's touches
// come), or gives it a script up front.
//
// A test fails when its run logged a resource that is missing, but for those
// the test took away itself, which the run must have named.
class GameFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Frame 0: the shell's launch, which launches the game. By default the
    // courses are made of test stages.
    void launch(const host::DeviceProfile& device = host::DeviceProfile::fourInchPhone(),
                const std::string& script = "");
    // launch, then the first frame, which brings up the title; forgets the
    // sound and bridge calls the title made, which most tests don't look at.
    void launchToTitle();
    void runFrame();
    void runFrames(int count);
    // Runs frames until `done` holds after one, at most `limit` of them. False
    // when it never held.
    bool runUntil(const std::function<bool()>& done, int limit);
    // The frame last run.
    int64_t frame() const;

    // A finger on the point (in the scene's coordinates) at the start of the
    // next frame, lifted at the start of the one after.
    void touchDown(const tessera::Vec2& point, intptr_t finger = 1);
    void touchUp(const tessera::Vec2& point, intptr_t finger = 1);
    // touchDown, a frame, touchUp.
    void tap(const tessera::Vec2& point);
    // The middle of the home button.
    tessera::Vec2 homeButtonPoint() const;

    // Takes a picture of the game's own away, as a broken installation would:
    // the file utilities find no file of that name from now on.
    void takeResourceAway(const std::string& fileName);

    // The class of the running scene's layer ("TitleScene", "WhiteTransScene", ...).
    std::string runningLayer() const;

    std::vector<LoggedEvent> loggedEvents() const;
    std::vector<LoggedEvent> loggedEvents(const std::string& name) const;

    // Starts course `level` from its first card, as the title's course buttons do.
    void startCourse(Level level);

    // The game's stages as test stages: the courses of the game, each stage a
    // TestStage.
    static const CourseTable& testCourses();

    // The calls of the shell's bridge that went to the recording services, in
    // the services' journal, whose lines start with the prefix.
    std::vector<std::string> servicesJournal(const std::string& prefix) const;

    const std::string folder = testFolder();
    // The service settings the platform gives the game launched next; no
    // server by default, so the game asks nothing.
    host::ServiceSettings settings;
    // The headless display's refreshes a second for the game launched next.
    int framesPerSecond = 60;
    RecordingAudioEngine audio;
    RecordingNativeBridge bridge;
    // The recording services of the game launched last.
    std::vector<std::string> journal;
    RecordingAdNetworkClient* adNetwork = nullptr;
    RecordingUrlOpener* urlOpener = nullptr;
    RecordingNotifications* notifications = nullptr;
    AppDelegate game;
    std::unique_ptr<host::Platform> platform;
    std::unique_ptr<AppController> controller;

private:
    // The test's own folder for the run's files.
    static std::string testFolder();
    void sendTouch(host::TouchPhase phase, const tessera::Vec2& point, intptr_t finger);

    void checkResourceReports(const std::string& output) const;

    std::vector<std::string> _resourcesTakenAway;
    std::unique_ptr<ScopedEnvironment> _environment[5];
    std::unique_ptr<StdoutCapture> _output;
};

}  // namespace testing_support
