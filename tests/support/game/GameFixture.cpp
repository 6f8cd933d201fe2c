/*
 * Runs the whole game headless for a test. SetUp gives each test its own folder, moves the XDG
 * folders into it, unsets TESSERA_RESOURCES, resets the settings store, opens the event log there
 * and starts capturing stdout. launch builds the test platform from a parsed script and recording
 * services, starts the application controller and interposes the bridge recorder. Tests advance
 * frame by frame and send touches between frames. TearDown releases the controller and platform,
 * closes the log, echoes the captured output, checks it for missing-resource reports against the
 * names taken away, then restores the environment and deletes the folder.
 */
#include "support/game/GameFixture.h"

#include <cxxabi.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include "host/headless/HeadlessBackend.h"
#include "host/log/EventLog.h"
#include "host/storage/SettingsStore.h"
#include "proj.ios_mac/ios/AppController.h"
#include "support/LinesStartingWith.h"
#include "support/game/ResourceReports.h"
#include "support/game/TestStage.h"
#include "support/gl/GLTestSurface.h"
#include "support/host/RecordingServices.h"
#include "support/host/TestPlatform.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/UserDefault.h"

namespace testing_support {

namespace {

// Falls back to the mangled name when demangling fails. Freeing null does nothing, so the free is
// unconditional.
std::string demangled(const char* mangled) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = status == 0 && name != nullptr ? name : mangled;
    std::free(name);
    return result;
}

}  // namespace

std::string GameFixture::testFolder() {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A parameterised test's name holds a slash.
    std::replace(name.begin(), name.end(), '/', '-');
    // Other worktrees' test runs share the temporary folder: the process id
    // keeps this run's folders its own.
    return ::testing::TempDir() + "game-fixture-" + std::to_string(getpid()) + "-" + name;
}

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    // Stops the test before any folder or variable is touched when no shared GL surface exists.
    ASSERT_NE(sharedGLSurface(), nullptr);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The first entry unsets the resource variable; the other four place the XDG folders under the
    // test folder. TearDown restores all five.
    _environment[0] = std::make_unique<ScopedEnvironment>("TESSERA_RESOURCES", nullptr);
    _environment[1] = std::make_unique<ScopedEnvironment>("XDG_CONFIG_HOME", (folder + "/config").c_str());
    _environment[2] = std::make_unique<ScopedEnvironment>("XDG_DATA_HOME", (folder + "/data").c_str());
    _environment[3] = std::make_unique<ScopedEnvironment>("XDG_CACHE_HOME", (folder + "/cache").c_str());
    _environment[4] = std::make_unique<ScopedEnvironment>("XDG_STATE_HOME", (folder + "/state").c_str());
    // Called after the XDG variables change, so the next standard store is made for the new config
    // folder.
    host::SettingsStore::resetStandard();
    ASSERT_TRUE(host::EventLog::shared().open(folder + "/events.jsonl"));
    game.useCourseTable(testCourses());
    // Output is captured from here on so that TearDown can scan the run's log.
    _output = std::make_unique<StdoutCapture>();
}

void GameFixture::TearDown() {
    EngineFixture::TearDown();
    controller.reset();
    platform.reset();
    host::EventLog::shared().close();
    tessera::UserDefault::destroyInstance();
    host::SettingsStore::resetStandard();
    const std::string output = _output->finish();
    // The captured text is written back to stdout before it is checked, so a failing check still
    // shows the run's log.
    std::fputs(output.c_str(), stdout);
    checkResourceReports(output);
    // The lookup dictionary is cleared only when a test installed one.
    if (!_resourcesTakenAway.empty()) {
        tessera::FileUtils::getInstance()->setFilenameLookupDictionary(tessera::ValueMap());
    }
    for (auto& variable : _environment) {
        variable.reset();
    }
    std::filesystem::remove_all(folder);
}

void GameFixture::takeResourceAway(const std::string& fileName) {
    _resourcesTakenAway.push_back(fileName);
    tessera::ValueMap lookup;
    for (const std::string& name : _resourcesTakenAway) {
        // Each name is redirected to a name that is not a file. The whole map is set again on
        // every call, so names taken away earlier stay taken away.
        lookup[name] = tessera::Value(("taken-away-" + name).c_str());
    }
    tessera::FileUtils::getInstance()->setFilenameLookupDictionary(lookup);
}

void GameFixture::checkResourceReports(const std::string& output) const {
    for (const std::string& report : missingResourceReports(output)) {
        // A report is excused when any taken-away name appears in it as a substring.
        const bool takenAway = std::any_of(
            _resourcesTakenAway.begin(), _resourcesTakenAway.end(),
            [&report](const std::string& name) { return report.find(name) != std::string::npos; });
        EXPECT_TRUE(takenAway) << "the run logged a missing resource:\n" << output;
    }
    for (const std::string& name : _resourcesTakenAway) {
        // Each taken-away name must also appear somewhere in the output, which shows that the game
        // tried to load it.
        EXPECT_NE(output.find(name), std::string::npos) << "the run never named " << name << ":\n" << output;
    }
}

void GameFixture::launch(const host::DeviceProfile& device, const std::string& script) {
    host::HeadlessBackend::Options options;
    options.framesPerSecond = framesPerSecond;
    std::string error;
    // The parser is given the same frame rate as the backend; a bad script stops launch with the
    // parser's message.
    ASSERT_TRUE(host::Script::parse(script, "script", &options.script, &error, framesPerSecond)) << error;
    platform = makeTestPlatform(clock, TestSurfaces::Shared, device, std::move(options));
    // Cleared before the new services are built over it, so the journal holds only the last
    // launch's calls.
    journal.clear();
    host::Services services = recordingServices(journal);
    // The casts take raw pointers before the services move into the platform. The platform owns
    // them afterwards, so these pointers are valid until platform is reset.
    adNetwork = static_cast<RecordingAdNetworkClient*>(services.adNetwork.get());
    urlOpener = static_cast<RecordingUrlOpener*>(services.urlOpener.get());
    notifications = static_cast<RecordingNotifications*>(services.notifications.get());
    platform->setServices(std::move(services));
    platform->setSettings(settings);
    controller = std::make_unique<AppController>();
    platform->launch(*controller);
    // Interposed after the launch, so the recorder sits in front of whatever services the shell
    // installed. Bridge calls made during the launch itself are not in bridge.calls.
    bridge.interpose();
}

void GameFixture::launchToTitle() {
    launch();
    runFrame();
    bridge.calls.clear();
    audio.calls.clear();
}

void GameFixture::runFrame() {
    platform->runRefresh();
}

void GameFixture::runFrames(int count) {
    for (int index = 0; index < count; ++index) {
        runFrame();
    }
}

bool GameFixture::runUntil(const std::function<bool()>& done, int limit) {
    // done is checked only after a frame, so a condition that already holds still costs one frame.
    // A limit of 0 returns false.
    for (int index = 0; index < limit; ++index) {
        runFrame();
        if (done()) {
            return true;
        }
    }
    return false;
}

int64_t GameFixture::frame() const {
    return platform->currentRefresh();
}

void GameFixture::sendTouch(host::TouchPhase phase, const tessera::Vec2& point, intptr_t finger) {
    // The design resolution is the screen's size in pixels; the platform
    // counts in points from the top.
    const float height = director->getWinSize().height;
    const float scale = platform->screenScale();
    // Example: for a 640x1136 scene at scale 2, the scene point (100, 1036) becomes (50, 50) in
    // points from the top.
    platform->sendTouches(phase,
                          {host::Touch{finger, host::Point{point.x / scale, (height - point.y) / scale}}});
}

void GameFixture::touchDown(const tessera::Vec2& point, intptr_t finger) {
    sendTouch(host::TouchPhase::Began, point, finger);
}

void GameFixture::touchUp(const tessera::Vec2& point, intptr_t finger) {
    sendTouch(host::TouchPhase::Ended, point, finger);
}

void GameFixture::tap(const tessera::Vec2& point) {
    touchDown(point);
    runFrame();
    // The lift is sent one frame after the press, so the game sees Began and Ended in different
    // frames.
    touchUp(point);
}

tessera::Vec2 GameFixture::homeButtonPoint() const {
    // The home button's picture is 64 points square; its menu puts its middle
    // at (w - 64, 0.75 * 64).
    return tessera::Vec2(director->getWinSize().width - 64.0f, 48.0f);
}

std::string GameFixture::runningLayer() const {
    const tessera::Scene* scene = director->getRunningScene();
    if (scene == nullptr) {
        return "";
    }
    if (scene->getChildrenCount() == 0) {
        // A scene with no children reports its own class.
        return demangled(typeid(*scene).name());
    }
    // Only the first child counts as the layer.
    const tessera::Node& layer = *scene->getChildren().at(0);
    return demangled(typeid(layer).name());
}

std::vector<std::string> GameFixture::servicesJournal(const std::string& prefix) const {
    return linesStartingWith(journal, prefix);
}

std::vector<LoggedEvent> GameFixture::loggedEvents() const {
    return readEventLog(folder + "/events.jsonl");
}

std::vector<LoggedEvent> GameFixture::loggedEvents(const std::string& name) const {
    return eventsNamed(loggedEvents(), name);
}

void GameFixture::startCourse(Level level) {
    game.level = level;
    game.stageIndex = 0;
    director->replaceScene(game.stageCardScene());
}

const CourseTable& GameFixture::testCourses() {
    // Built once for each process from the game's first three courses, with every stage made by
    // TestStage::createScene.
    static const CourseTable table{
        {CourseTable::game().courses[0], CourseTable::game().courses[1], CourseTable::game().courses[2]},
        TestStage::createScene};
    return table;
}

}  // namespace testing_support
