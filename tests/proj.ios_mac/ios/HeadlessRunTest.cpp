#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "host/app/Platform.h"
#include "host/headless/HeadlessBackend.h"
#include "host/log/EventLog.h"
#include "proj.ios_mac/ios/AppController.h"
#include "support/EngineFixture.h"
#include "support/FileContents.h"
#include "support/audio/SoundFixtures.h"
#include "support/gl/GLTestSurface.h"
#include "support/gl/ReadPNG.h"
#include "support/host/RecordingServices.h"
#include "support/host/TestPlatform.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/audio/ios/TAAudioManager.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/Touch.h"

namespace {

using testing_support::fileContents;

// The game's program run in-process on the headless backend: the shell's
// delegate over the game's, a script, the event log in a file, and the view
// drawing into the test binary's shared headless surface.
class HeadlessRunTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_NE(testing_support::sharedGLSurface(), nullptr);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(host::EventLog::shared().open(folder + "/events.jsonl"));
    }

    void TearDown() override {
        // The music's players post to the director's scheduler: they go first.
        TesseraAudio::SimpleAudioEngine::end();
        EngineFixture::TearDown();
        controller.reset();
        platform.reset();
        host::EventLog::shared().close();
        std::filesystem::remove_all(folder);
    }

    // Launches with the script and runs until its last frame; `afterLaunch`
    // runs between the launch and the first frame.
    void run(const std::string& script, int64_t frames, const host::DeviceProfile& device,
             const std::function<void()>& afterLaunch = nullptr) {
        host::HeadlessBackend::Options options;
        std::string error;
        ASSERT_TRUE(host::Script::parse(script, "script", &options.script, &error)) << error;
        options.frames = frames;
        options.framesFolder = folder;
        platform = testing_support::makeTestPlatform(clock, testing_support::TestSurfaces::Shared, device,
                                                     std::move(options));
        platform->setServices(testing_support::recordingServices(journal));
        platform->launch(*controller);
        if (afterLaunch) {
            afterLaunch();
        }
        while (!platform->hasQuit()) {
            platform->runRefresh();
        }
    }

    const std::string folder = ::testing::TempDir() + "headless-run-" + std::to_string(getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::string> journal;
    AppDelegate game;
    std::unique_ptr<host::Platform> platform;
    std::unique_ptr<AppController> controller = std::make_unique<AppController>();
};

TEST_F(HeadlessRunTest, ATouchReachesAListenerAtItsDesignPointAndAFrameIsSaved) {
    std::vector<tessera::Vec2> touched;
    auto* listener = tessera::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&touched](tessera::Touch* touch, tessera::Event*) {
        touched.push_back(touch->getLocation());
        return true;
    };

    run("10 tap 1 100 40\n20 save frame.png\n", 30, host::DeviceProfile::fourInchPhone(),
        [&] { director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1); });

    ASSERT_EQ(touched.size(), 1u);
    EXPECT_FLOAT_EQ(touched[0].x, 100.0f);
    EXPECT_FLOAT_EQ(touched[0].y, 600.0f);

    const host::Frame frame = testing_support::readPNG(folder + "/frame.png");
    ASSERT_EQ(frame.width, 1136);
    ASSERT_EQ(frame.height, 640);
    // The title's white background at the top left, its dark bar at the
    // bottom right.
    const size_t topLeft = 0;
    const size_t bottomRight = (static_cast<size_t>(frame.width) * frame.height - 1) * 4;
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_GE(frame.rgba[topLeft + channel], 247) << channel;
        EXPECT_NEAR(frame.rgba[bottomRight + channel], 51, 8) << channel;
    }

    const std::string log = fileContents(folder + "/events.jsonl");
    EXPECT_NE(log.find("{\"frame\":0,\"time\":0,\"event\":\"launch\",\"device\":\"4-inch\",\"width\":1136,"
                       "\"height\":640,\"design_width\":1136,\"design_height\":640}\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\"event\":\"scene\",\"scene\":\"tessera::Scene\""), std::string::npos) << log;
    EXPECT_NE(log.find("{\"frame\":20,\"time\":0.333333333333333,\"event\":\"frame_saved\",\"path\":\"" +
                       folder + "/frame.png\"}"),
              std::string::npos)
        << log;
}

TEST_F(HeadlessRunTest, LeavingStopsTheAnimationAndReturningRestartsIt) {
    std::vector<unsigned int> drawnByRefresh;
    run("10 resign-active\n10 enter-background\n40 enter-foreground\n40 become-active\n", 60,
        host::DeviceProfile::fourInchPhone(), [&] {
            drawnByRefresh.push_back(director->getTotalFrames());
            platform->runLoop().addObserver([&] { drawnByRefresh.push_back(director->getTotalFrames()); });
        });

    ASSERT_EQ(drawnByRefresh.size(), 61u);
    // The launch's layout used up the frame of no time that a start begins
    // with, so every refresh draws until the game leaves at refresh 10. The
    // return at 40 replaces the display link, whose first step, at 41, is
    // again a frame of no time.
    EXPECT_EQ(drawnByRefresh[9], 9u);
    EXPECT_EQ(drawnByRefresh[10], 9u);
    EXPECT_EQ(drawnByRefresh[41], 9u);
    EXPECT_EQ(drawnByRefresh[42], 10u);
    EXPECT_EQ(drawnByRefresh[60], 28u);
}

TEST_F(HeadlessRunTest, TheSmallerPhoneGetsItsOwnDesignResolution) {
    run("", 2, host::DeviceProfile::threeAndAHalfInchPhone());

    const tessera::GLView* view = director->getOpenGLView();
    EXPECT_EQ(view->getFrameSize().width, 960.0f);
    EXPECT_EQ(view->getDesignResolutionSize().width, 960.0f);
    EXPECT_EQ(view->getDesignResolutionSize().height, 640.0f);
    EXPECT_EQ(director->getWinSize().width, 960.0f);
}

// The real audio engine under the game: the title music plays once the
// menu opens, pauses when the game is left and goes on from where it was
// when the game comes back.
TEST_F(HeadlessRunTest, LeavingPausesTheMusicAndComingBackGoesOnWithIt) {
    testing_support::useNullSoundOutputUnlessChosen();
    std::vector<bool> playing;
    std::vector<double> position;
    const auto listen = [&] {
        TesseraAudio::SimpleAudioEngine* audio = TesseraAudio::SimpleAudioEngine::getInstance();
        playing.push_back(audio->isBackgroundMusicPlaying());
        const host::MusicPlayer* player =
            TesseraAudio::TAAudioManager::sharedManager()->backgroundMusic()->audioSourcePlayer();
        position.push_back(player != nullptr ? const_cast<host::MusicPlayer*>(player)->currentTime() : -1.0);
    };

    run("10 tap 1 568 320\n70 tap 1 568 320\n100 resign-active\n100 enter-background\n"
        "130 enter-foreground\n130 become-active\n",
        140, host::DeviceProfile::fourInchPhone(), [&] { platform->runLoop().addObserver(listen); });

    ASSERT_EQ(playing.size(), 140u);
    ASSERT_TRUE(TesseraAudio::TAAudioManager::sharedManager()->soundEngine()->functioning());
    EXPECT_FALSE(playing[68]);
    EXPECT_TRUE(playing[71]);
    EXPECT_TRUE(playing[98]);
    EXPECT_FALSE(playing[101]);
    EXPECT_FALSE(playing[128]);
    EXPECT_EQ(position[128], position[101]);
    EXPECT_TRUE(playing[131]);
    EXPECT_GE(position[131], position[128]);
}

}  // namespace
