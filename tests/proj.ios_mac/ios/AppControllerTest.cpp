/*
 * Drives the iOS shell's AppController on a test platform. Launch must build the window, the GL
 * view and the engine's view before the engine's application launches, and then start the services
 * in a fixed order. RecordingApplication and the recording services write into one shared journal
 * vector, so a single list of strings shows both the engine's calls and the services' calls in
 * order. Later tests send lifecycle events or a rotation to the launched controller and compare
 * the journal again, clearing it first so the launch entries drop out.
 */
#include "proj.ios_mac/ios/AppController.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "host/app/Platform.h"
#include "host/storage/SettingsStore.h"
#include "host/ui/Window.h"
#include "proj.ios_mac/ios/RootViewController.h"
#include "support/EngineFixture.h"
#include "support/StorageSandbox.h"
#include "support/host/RecordingServices.h"
#include "support/host/TestPlatform.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/Application.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEDirectorCaller.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"

namespace {

using host::InterfaceOrientation;
using tessera::TEEAGLView;

// The engine's application as the shell sees it: it notes its calls in the
// journal and, at launch, what the shell had built by then.
class RecordingApplication : public tessera::Application {
public:
    // The journal is held by reference; the fixture declares journal before application, so it is
    // built first and outlives it.
    explicit RecordingApplication(std::vector<std::string>& journal) : _journal(journal) {}

    bool applicationDidFinishLaunching() override {
        _journal.push_back("application.launch");
        const host::Platform* platform = host::Platform::current();
        const host::Window* window = platform->keyWindow();
        // dynamic_cast yields null when the root view is some other kind of view, and that leaves
        // builtBeforeLaunch false.
        auto* view = window != nullptr ? dynamic_cast<TEEAGLView*>(window->rootView()) : nullptr;
        tessera::GLView* glView = tessera::Director::getInstance()->getOpenGLView();
        // True only when, at the moment the engine launches, the window's root view is the very
        // view the Director's GL view wraps, the status bar is hidden, and the orientation reads
        // LandscapeRight.
        builtBeforeLaunch = view != nullptr && glView != nullptr && glView->getEAGLView() == view &&
                            platform->isStatusBarHidden() &&
                            platform->statusBarOrientation() == InterfaceOrientation::LandscapeRight;
        // Gives the Director a scene to run, as a launch that returns true does.
        tessera::Director::getInstance()->runWithScene(tessera::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override { _journal.push_back("application.background"); }
    void applicationWillEnterForeground() override { _journal.push_back("application.foreground"); }
    void applicationScreenSizeChanged(int width, int height) override {
        _journal.push_back("application.screenSize " + std::to_string(width) + "x" + std::to_string(height));
    }

    bool builtBeforeLaunch = false;

private:
    std::vector<std::string>& _journal;
};

class AppControllerTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Leaving the game reads the "push" setting: the default, from no file.
        host::SettingsStore::resetStandard();
        // The platform is built after EngineFixture::SetUp, with fake drawing surfaces and the
        // fixture's clock.
        platform = testing_support::makeTestPlatform(clock, testing_support::TestSurfaces::Fake);
        host::Services services = testing_support::recordingServices(journal);
        // The raw pointer is taken before services is handed over by std::move, after which its
        // members may be moved from.
        adNetwork = static_cast<testing_support::RecordingAdNetworkClient*>(services.adNetwork.get());
        platform->setServices(std::move(services));
    }

    void TearDown() override {
        EngineFixture::TearDown();
        controller.reset();
        platform.reset();
        // Reset again after the test, so settings written here do not reach the next test.
        host::SettingsStore::resetStandard();
    }

    // Points the settings folder at a temporary folder named with this process's id, so test
    // processes running side by side do not share settings files; as a member, it is set before
    // SetUp runs.
    testing_support::ScopedEnvironment settingsFolder{
        "XDG_CONFIG_HOME",
        (::testing::TempDir() + "app-controller-test-" + std::to_string(getpid())).c_str()};
    std::vector<std::string> journal;
    RecordingApplication application{journal};
    std::unique_ptr<host::Platform> platform;
    testing_support::RecordingAdNetworkClient* adNetwork = nullptr;
    // Built with the fixture, so every test already has a controller before SetUp.
    std::unique_ptr<AppController> controller = std::make_unique<AppController>();
};

TEST_F(AppControllerTest, BuildsTheViewRunsTheEngineThenStartsTheServicesInOrder) {
    platform->launch(*controller);

    EXPECT_TRUE(application.builtBeforeLaunch);
    // The engine's launch comes before any service; the last five entries are the same five that a
    // later activation produces.
    EXPECT_EQ(journal, std::vector<std::string>({
                           "application.launch",
                           "adNetwork.sendLaunchEvent",
                           "analytics.setTrackUncaughtExceptions true",
                           "analytics.setDispatchInterval 20",
                           "analytics.setLogLevel 4",
                           "analytics.createTracker UA-00000000-0",
                           "crashReporter.start 0000000000000000000000000000000000000000",
                           "adWall.activate 0000 false false false",
                           "notifications.setBadgeNumber 0",
                           "notifications.cancelAll",
                           "adNetwork.sendResumeEvent",
                           "log sendResumeEvent Success",
                       }));
    // Launch leaves exactly one display link in the run loop.
    EXPECT_EQ(platform->runLoop().displayLinkCount(), 1u);
}

TEST_F(AppControllerTest, GivesTheEngineTheWholeScreenInRGB565WithDepthAndStencil) {
    platform->launch(*controller);

    auto* view = dynamic_cast<TEEAGLView*>(controller->window()->rootView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(controller->viewController()->view(), view);
    EXPECT_TRUE(controller->viewController()->wantsFullScreenLayout());
    EXPECT_EQ(view->pixelFormat(), TEEAGLView::kEAGLColorFormatRGB565);
    // A packed 24-bit depth buffer with an 8-bit stencil.
    EXPECT_EQ(view->depthFormat(), static_cast<GLuint>(GL_DEPTH24_STENCIL8_OES));
    // 1136 x 640 is the fake screen's full size in pixels, so the engine's frame covers the whole
    // screen.
    EXPECT_EQ(view->surfaceSize().width, 1136.0f);
    const tessera::Size frame = tessera::Director::getInstance()->getOpenGLView()->getFrameSize();
    EXPECT_EQ(frame.width, 1136.0f);
    EXPECT_EQ(frame.height, 640.0f);
}

TEST_F(AppControllerTest, PassesLeavingAndReturningToTheEngineAndReportsEachActivation) {
    platform->launch(*controller);
    // Dropping the launch entries leaves only what the lifecycle events cause.
    journal.clear();

    platform->sendLifecycleEvent(host::LifecycleEvent::ResignActive);
    platform->sendLifecycleEvent(host::LifecycleEvent::EnterBackground);
    platform->sendLifecycleEvent(host::LifecycleEvent::EnterForeground);
    platform->sendLifecycleEvent(host::LifecycleEvent::BecomeActive);
    platform->sendLifecycleEvent(host::LifecycleEvent::MemoryWarning);

    // The entries from adWall.activate onward repeat the tail of the launch sequence.
    EXPECT_EQ(journal,
              std::vector<std::string>({"application.background", "adWall.startBackgroundTask",
                                        "notifications.schedule そろそろツッコミませんか？",
                                        "notifications.schedule 秩序乱れてませんか？",
                                        "notifications.schedule 世の中には守るべき”秩序”があるっ！",
                                        "application.foreground", "adWall.activate 0000 false false false",
                                        "notifications.setBadgeNumber 0", "notifications.cancelAll",
                                        "adNetwork.sendResumeEvent", "log sendResumeEvent Success"}));
}

TEST_F(AppControllerTest, OpensNoPageTheAdNetworkAsksForAtLaunch) {
    // Makes the recording client answer the launch event by asking for a page to be opened.
    adNetwork->launchOpensPage = true;
    adNetwork->launchPage = "http://ads.invalid/offer";

    platform->launch(*controller);

    // The refusal is logged together with the page's address.
    EXPECT_NE(std::find(journal.begin(), journal.end(),
                        "log sendLaunchEvent: not opening http://ads.invalid/offer"),
              journal.end());
    // rfind(prefix, 0) == 0 is a starts-with test, so no entry from the URL opener may appear.
    EXPECT_EQ(std::find_if(journal.begin(), journal.end(),
                           [](const std::string& line) { return line.rfind("urlOpener.", 0) == 0; }),
              journal.end());
}

TEST_F(AppControllerTest, LogsTheAdNetworksErrorsInTheServiceLog) {
    // Makes the recording client fail with this message, so the launch and the resume both take
    // the error path.
    adNetwork->failure = "offline";

    platform->launch(*controller);

    EXPECT_NE(std::find(journal.begin(), journal.end(), "log sendLaunchEvent Error: offline"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), "log sendResumeEvent Error: offline"), journal.end());
}

TEST_F(AppControllerTest, TheRootViewControllerKeepsToLandscapeAndTellsTheApplicationItsSize) {
    platform->launch(*controller);
    RootViewController& root = *controller->viewController();

    EXPECT_EQ(root.supportedInterfaceOrientations(), 8u);
    EXPECT_TRUE(root.shouldAutorotate());
    EXPECT_TRUE(root.prefersStatusBarHidden());
    for (const auto& [orientation, allowed] :
         std::vector<std::pair<InterfaceOrientation, bool>>{{InterfaceOrientation::Portrait, false},
                                                            {InterfaceOrientation::PortraitUpsideDown, false},
                                                            {InterfaceOrientation::LandscapeRight, true},
                                                            {InterfaceOrientation::LandscapeLeft, true}}) {
        // Both portrait orientations are refused and both landscape ones allowed.
        EXPECT_EQ(root.shouldAutorotateToInterfaceOrientation(orientation), allowed)
            << static_cast<int>(orientation);
    }

    journal.clear();
    // A rotation reports the screen's pixel size to the application.
    root.didRotateFromInterfaceOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(journal, std::vector<std::string>({"application.screenSize 1136x640"}));
}

}  // namespace
