/*
 * Runs the real shell in an X window on a private virtual display and drives it with xdotool.
 * SetUp starts the display, builds the backend and the platform that owns it, and launches the
 * controller. It then pumps refreshes until the window exists and three frames are drawn. Every
 * later check goes through runUntil or runRefreshes, because input, resizes and focus changes
 * reach the engine only while the platform refreshes. Tests compare screenshots with the engine's
 * own frame, and read the touches and life-cycle events ButtonApplication records.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/Platform.h"
#include "host/gl/Frame.h"
#include "host/window/WindowBackend.h"
#include "host/window/WindowGLSurface.h"
#include "proj.ios_mac/ios/AppController.h"
#include "support/EngineFixture.h"
#include "support/gl/GLTestSurface.h"
#include "support/host/AlertAnswers.h"
#include "support/host/RecordingServices.h"
#include "support/window/DesktopTools.h"
#include "support/window/XvfbServer.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/GLViewProtocol.h"
#include "tessera/2d/platform/ios/Application.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/Touch.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace {

using testing_support::findWindow;
using testing_support::screenshot;
using testing_support::xdotool;

constexpr const char* kTitle = "tessera window test";
const tessera::Color4B kBackground(30, 90, 160, 255);
const tessera::Color4B kButtonColour(240, 200, 40, 255);
// The button's middle in design coordinates (origin bottom left), and as a
// pixel of the 1136x640 screen (origin top left).
constexpr float kButtonX = 900.0f;
constexpr float kButtonY = 150.0f;
constexpr int kButtonPixelX = 900;
// Only y flips: 640 - 150 = 490 rows from the top, while x stays 900 in both.
constexpr int kButtonPixelY = 640 - 150;
// Colour read back from a 565 buffer may be this far off in a channel.
constexpr int kChannelTolerance = 8;

// A scene of one coloured button on a coloured background, which notes what
// its touches and the life cycle did; it leaves and resumes the animation as
// the game's delegate does.
class ButtonApplication : public tessera::Application {
public:
    // The design resolution is fixed at 1136x640 with SHOW_ALL, so touch locations and node
    // positions stay in these units whatever size the window takes.
    bool applicationDidFinishLaunching() override {
        tessera::Director* director = tessera::Director::getInstance();
        director->setProjection(tessera::Director::Projection::_2D);
        director->getOpenGLView()->setDesignResolutionSize(1136.0f, 640.0f,
                                                           tessera::ResolutionPolicy::SHOW_ALL);
        director->setAnimationInterval(1.0 / 60);
        tessera::Scene* scene = tessera::Scene::create();
        scene->addChild(tessera::LayerColor::create(kBackground));
        tessera::LayerColor* button = tessera::LayerColor::create(kButtonColour, 200.0f, 100.0f);
        // Half the 200x100 size is taken off so that the layer, placed by its lower-left corner,
        // spans 800 to 1000 by 100 to 200 around (900, 150).
        button->setPosition(tessera::Vec2(kButtonX - 100.0f, kButtonY - 50.0f));
        scene->addChild(button);
        auto* listener = tessera::EventListenerTouchOneByOne::create();
        // A touch outside the button's box is declined with false and leaves no record; one inside
        // stores its location, which the scaled-window test compares with (900, 150).
        listener->onTouchBegan = [this, button](tessera::Touch* touch, tessera::Event*) {
            if (!button->getBoundingBox().containsPoint(touch->getLocation())) {
                return false;
            }
            pressedAt.push_back(touch->getLocation());
            return true;
        };
        listener->onTouchEnded = [this](tessera::Touch*, tessera::Event*) { ++released; };
        listener->onTouchCancelled = [this](tessera::Touch*, tessera::Event*) { ++cancelled; };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {
        lifeCycle.push_back("background");
        tessera::Director::getInstance()->stopAnimation();
    }
    void applicationWillEnterForeground() override {
        lifeCycle.push_back("foreground");
        tessera::Director::getInstance()->startAnimation();
    }

    std::vector<tessera::Vec2> pressedAt;
    int released = 0;
    int cancelled = 0;
    std::vector<std::string> lifeCycle;
};

// Compares red, green and blue only; the bytes are promoted to int, so 235 against 240 passes (5)
// while 230 does not (10).
bool near(const uint8_t* pixel, const tessera::Color4B& colour) {
    return std::abs(pixel[0] - colour.r) <= kChannelTolerance &&
           std::abs(pixel[1] - colour.g) <= kChannelTolerance &&
           std::abs(pixel[2] - colour.b) <= kChannelTolerance;
}

// The shell in a real window on a virtual display of the test's own, driven
// by real input: the window backend, the application controller and the
// engine as the program runs them.
class WindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (!xvfb.start(&error)) {
            GTEST_SKIP() << "no virtual X display for the window: " << error;
        }
        // Keeps Mesa's driver loaded to the end, where LeakSanitizer looks
        // for its allocations.
        testing_support::sharedGLSurface();
        std::unique_ptr<host::WindowBackend> backend =
            host::WindowBackend::create(kTitle, TESSERA_DIALOG_PROGRAM, &error);
        ASSERT_NE(backend, nullptr) << error;
        // The plain pointer is taken before the backend moves into the platform, which owns it
        // from then on; it is valid only while platform lives.
        windowBackend = backend.get();
        platform = std::make_unique<host::Platform>(std::move(backend), host::DeviceProfile::fourInchPhone());
        platform->setServices(testing_support::recordingServices(journal));
        platform->launch(*controller);
        // The window appears only after some refreshes, so findWindow is polled; its id is kept
        // for xdotool and screenshots.
        ASSERT_TRUE(runUntil([this] { return (window = findWindow(kTitle)) != 0; })) << "no window appeared";
        ASSERT_TRUE(runUntil([] { return tessera::Director::getInstance()->getTotalFrames() >= 3; }));
    }

    // After a skip or a failed backend assertion, platform is null and nothing was launched;
    // otherwise the engine state goes first, then the controller, then the platform owning the
    // window.
    void TearDown() override {
        if (platform == nullptr) {
            return;
        }
        testing_support::resetDirector();
        tmGLFreeAll();
        tessera::GLViewProtocol::resetTouchState();
        controller.reset();
        platform.reset();
    }

    // Runs refreshes until the condition holds, within a bound generous
    // enough for a machine whose every core is busy.
    bool runUntil(const std::function<bool()>& condition) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tested before each refresh, so one already true runs none.
        while (!condition()) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            platform->runRefresh();
        }
        return true;
    }

    void runRefreshes(int count) {
        for (int index = 0; index < count; ++index) {
            platform->runRefresh();
        }
    }

    unsigned int totalFrames() const { return tessera::Director::getInstance()->getTotalFrames(); }

    std::string windowArgument() const { return std::to_string(window); }

    // Clicks the middle of the button, at the window's full size.
    static bool clickTheButton(const std::string& window) {
        // Coordinates are relative to the window, and (900, 490) hits the button only while the
        // window is 1136x640; click 1 is the left button.
        return xdotool("mousemove --window " + window + " " + std::to_string(kButtonPixelX) + " " +
                       std::to_string(kButtonPixelY) + " click 1");
    }

    // An alert's box: a window of the test's title other than the game's,
    // once it can be seen; 0 before.
    unsigned long alertBox() const {
        // Alerts share the game's title, so the game's own window and any window not yet viewable
        // are passed over.
        for (unsigned long found : testing_support::findWindows(kTitle)) {
            if (found != window && testing_support::isViewable(found)) {
                return found;
            }
        }
        return 0;
    }

    // The window at half the screen's width and with room above and below:
    // the picture is 568x320, 40 pixels down.
    void shrinkWindow() {
        // A 568x400 window scales the 1136x640 picture by 0.5 to 568x320, leaving (400 - 320) / 2
        // = 40 black rows above and below.
        ASSERT_TRUE(xdotool("windowsize --sync " + windowArgument() + " 568 400"));
        ASSERT_TRUE(runUntil([this] { return windowBackend->surface()->letterbox().height == 320; }));
    }

    testing_support::XvfbServer xvfb;
    ButtonApplication application;
    std::vector<std::string> journal;
    std::unique_ptr<host::Platform> platform;
    host::WindowBackend* windowBackend = nullptr;
    std::unique_ptr<AppController> controller = std::make_unique<AppController>();
    unsigned long window = 0;
};

// The window first shows the screen pixel for pixel; after shrinking, only the shown picture is
// scaled while the engine keeps its 1136x640 frame, design size and backing width.
TEST_F(WindowRunTest, ShowsTheScreenInTheWindowAndOnlyRescalesItWhenResized) {
    host::WindowGLSurface* surface = windowBackend->surface();
    int width = 0;
    int height = 0;
    surface->windowSize(&width, &height);
    EXPECT_EQ(width, 1136);
    EXPECT_EQ(height, 640);

    const host::Frame drawn = surface->readPixels();
    const host::Frame shown = screenshot(window);

    ASSERT_EQ(shown.width, 1136);
    ASSERT_EQ(shown.height, 640);
    EXPECT_TRUE(near(shown.pixel(kButtonPixelX, kButtonPixelY), kButtonColour));
    EXPECT_TRUE(near(shown.pixel(100, 100), kBackground));
    int differing = 0;
    // Sampling every eighth pixel checks 142 x 80 = 11360 points of the shown frame against the
    // engine's readback.
    for (int y = 0; y < 640; y += 8) {
        for (int x = 0; x < 1136; x += 8) {
            const uint8_t* engine = drawn.pixel(x, y);
            differing +=
                near(shown.pixel(x, y), tessera::Color4B(engine[0], engine[1], engine[2], 255)) ? 0 : 1;
        }
    }
    EXPECT_EQ(differing, 0) << "pixels shown otherwise than the engine drew them";

    shrinkWindow();
    runRefreshes(3);
    const host::Frame small = screenshot(window);

    ASSERT_EQ(small.width, 568);
    ASSERT_EQ(small.height, 400);
    // The button's middle halves to x = 450 and y = 490 / 2 = 245, moved down 40 by the top bar to
    // 285.
    EXPECT_TRUE(near(small.pixel(kButtonPixelX / 2, 40 + kButtonPixelY / 2), kButtonColour));
    EXPECT_TRUE(near(small.pixel(50, 100), kBackground));
    // Row 20 lies in the top bar, rows 0 to 39, and row 380 in the bottom bar, rows 360 to 399.
    EXPECT_TRUE(near(small.pixel(50, 20), tessera::Color4B(0, 0, 0, 255))) << "the bar above the picture";
    EXPECT_TRUE(near(small.pixel(50, 380), tessera::Color4B(0, 0, 0, 255))) << "the bar below the picture";
    tessera::GLView* view = tessera::Director::getInstance()->getOpenGLView();
    EXPECT_EQ(view->getFrameSize().width, 1136.0f);
    EXPECT_EQ(view->getFrameSize().height, 640.0f);
    EXPECT_EQ(view->getDesignResolutionSize().width, 1136.0f);
    EXPECT_EQ(surface->getBackingWidth(), 1136);
}

TEST_F(WindowRunTest, AClickOnTheScaledPictureReachesTheButtonInDesignCoordinates) {
    shrinkWindow();

    // This first click lands on the black bar and must add no press; the second goes to the scaled
    // button's middle at (450, 285).
    ASSERT_TRUE(xdotool("mousemove --window " + windowArgument() + " 50 20 click 1")) << "on the bar";
    ASSERT_TRUE(xdotool("mousemove --window " + windowArgument() + " " + std::to_string(kButtonPixelX / 2) +
                        " " + std::to_string(40 + kButtonPixelY / 2) + " click 1"));
    ASSERT_TRUE(runUntil([this] { return application.released == 1; }));

    ASSERT_EQ(application.pressedAt.size(), 1u);
    // One window pixel is two of the screen's.
    EXPECT_NEAR(application.pressedAt[0].x, kButtonX, 2.0f);
    EXPECT_NEAR(application.pressedAt[0].y, kButtonY, 2.0f);
    EXPECT_EQ(windowBackend->liveTouchCount(), 0u);
}

TEST_F(WindowRunTest, LosingTheFocusCancelsAHeldTouch) {
    ASSERT_TRUE(xdotool("windowfocus --sync " + windowArgument()));
    // mousedown without mouseup keeps the touch held; it must be claimed on the button and counted
    // live before the focus moves.
    ASSERT_TRUE(xdotool("mousemove --window " + windowArgument() + " " + std::to_string(kButtonPixelX) + " " +
                        std::to_string(kButtonPixelY) + " mousedown 1"));
    ASSERT_TRUE(runUntil([this] { return application.pressedAt.size() == 1; }));
    ASSERT_EQ(windowBackend->liveTouchCount(), 1u);

    // A search at depth 0 with an empty pattern gives the root window's id; strtoul yields 0 when
    // nothing is printed, which the next assertion rejects.
    const unsigned long root = std::strtoul(
        testing_support::runCommand("xdotool search --maxdepth 0 '' 2>/dev/null").c_str(), nullptr, 10);
    ASSERT_NE(root, 0u);
    ASSERT_TRUE(xdotool("windowfocus " + std::to_string(root)));
    ASSERT_TRUE(runUntil([this] { return application.cancelled == 1; }));
    // The button comes up only after the cancel, and ten refreshes give any release time to
    // arrive; released must stay 0.
    ASSERT_TRUE(xdotool("mouseup 1"));
    runRefreshes(10);

    EXPECT_EQ(application.released, 0) << "the release of a cancelled touch";
    EXPECT_EQ(windowBackend->liveTouchCount(), 0u);
}

TEST_F(WindowRunTest, MinimisingStopsTheAnimationAndRestoringRestartsIt) {
    ASSERT_TRUE(xdotool("windowunmap --sync " + windowArgument()));
    ASSERT_TRUE(runUntil([this] { return application.lifeCycle.size() == 1; }));
    const unsigned int framesWhenLeft = totalFrames();
    runRefreshes(10);

    EXPECT_EQ(totalFrames(), framesWhenLeft);

    ASSERT_TRUE(xdotool("windowmap --sync " + windowArgument()));
    // More than framesWhenLeft + 2 means at least three new frames after the window is mapped
    // again.
    ASSERT_TRUE(runUntil([this, framesWhenLeft] { return totalFrames() > framesWhenLeft + 2; }));
    EXPECT_EQ(application.lifeCycle, (std::vector<std::string>{"background", "foreground"}));
}

// As on the phone, the game goes on behind an alert but takes no touch until
// a button is chosen: a click made meanwhile is lost, the next one counts.
TEST_F(WindowRunTest, TheGameRunsOnBehindAnAlertButTakesNoTouchUntilItIsAnswered) {
    testing_support::AlertAnswers alerts;
    platform->showAlert(alerts.alert(60, "update?"));
    unsigned long box = 0;
    ASSERT_TRUE(runUntil([&] { return (box = alertBox()) != 0; }));
    const unsigned int framesWithTheBox = totalFrames();

    ASSERT_TRUE(clickTheButton(windowArgument()));
    // More than ten further frames after the click show the game drawing behind the box, and give
    // the click time to be handled.
    ASSERT_TRUE(runUntil([&] { return totalFrames() > framesWithTheBox + 10; }));
    // The box is focused and answered with Return; exactly one answer, "60 1", may then be
    // recorded.
    ASSERT_TRUE(xdotool("windowfocus --sync " + std::to_string(box) + " key Return"));
    ASSERT_TRUE(runUntil([&] { return !alerts.answers.empty(); }));

    EXPECT_EQ(alerts.answers, std::vector<std::string>{"60 1"});
    // The click made during the alert reached no listener as a press, while the one after the
    // answer does.
    EXPECT_TRUE(application.pressedAt.empty()) << "a click made while the box was up";
    ASSERT_TRUE(clickTheButton(windowArgument()));
    ASSERT_TRUE(runUntil([this] { return application.released == 1; }));
    EXPECT_EQ(application.pressedAt.size(), 1u);
}

}  // namespace
