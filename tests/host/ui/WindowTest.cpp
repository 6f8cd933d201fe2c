/*
 * Tests Window over a Platform with a headless backend and a four-inch phone profile. Giving the
 * window a root view controller turns the status bar to an orientation the controller supports;
 * making it key and visible puts the root view in it at full screen size. Layout runs once until
 * something changes, and a root view removed from its superview leaves the window and gets no more
 * touches. CountingView counts layouts and touches, and Controller returns a fixed view and
 * orientation mask.
 */
#include "host/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/app/Platform.h"
#include "host/headless/HeadlessBackend.h"
#include "host/ui/View.h"
#include "host/ui/ViewController.h"

namespace {

using host::InterfaceOrientation;
using host::orientationMask;

// Starts with an empty rect, so any size seen later was given by the window.
class CountingView : public host::View {
public:
    CountingView() : host::View(host::Rect{}) {}

    void layoutSubviews() override { ++layouts; }
    // Adds the number of touches in each Began set, not the number of calls.
    void touchesBegan(const host::TouchSet& touches) override { touched += static_cast<int>(touches.size()); }

    int layouts = 0;
    int touched = 0;
};

// Holds a reference to the view, which must outlive the controller; every override answers with a
// fixed value.
class Controller : public host::ViewController {
public:
    Controller(host::View& view, host::InterfaceOrientationMask supported)
        : _view(view), _supported(supported) {}

    host::View* view() const override { return &_view; }
    host::InterfaceOrientationMask supportedInterfaceOrientations() const override { return _supported; }
    bool shouldAutorotate() const override { return true; }
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) const override { return true; }
    bool prefersStatusBarHidden() const override { return false; }
    void didRotateFromInterfaceOrientation(InterfaceOrientation) override {}

private:
    host::View& _view;
    host::InterfaceOrientationMask _supported;
};

class WindowTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the platform exists before the window takes its
    // screen bounds, and the window is destroyed before the view and the platform.
    host::Platform platform{std::make_unique<host::HeadlessBackend>(host::HeadlessBackend::Options{}),
                            host::DeviceProfile::fourInchPhone()};
    CountingView view;
    host::Window window{platform.screenBounds()};
};

struct OrientationCase {
    const char* name;
    InterfaceOrientation before;
    host::InterfaceOrientationMask supported;
    InterfaceOrientation after;
};

class WindowOrientationTest : public WindowTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(WindowOrientationTest, TurnsTheInterfaceToAnOrientationTheRootControllerSupports) {
    platform.setStatusBarOrientation(GetParam().before);
    Controller controller(view, GetParam().supported);

    // The orientation is changed inside setRootViewController, without any further call.
    window.setRootViewController(&controller);

    EXPECT_EQ(platform.statusBarOrientation(), GetParam().after);
}

// An unsupported Portrait turns to the one supported orientation; a supported LandscapeLeft stays
// though LandscapeRight is allowed too; with only PortraitUpsideDown supported, that one is
// chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOrientationTest,
    ::testing::Values(OrientationCase{"PortraitToLandscapeRight", InterfaceOrientation::Portrait,
                                      orientationMask(InterfaceOrientation::LandscapeRight),
                                      InterfaceOrientation::LandscapeRight},
                      OrientationCase{"SupportedStays", InterfaceOrientation::LandscapeLeft,
                                      orientationMask(InterfaceOrientation::LandscapeLeft) |
                                          orientationMask(InterfaceOrientation::LandscapeRight),
                                      InterfaceOrientation::LandscapeLeft},
                      OrientationCase{"UpsideDownOnly", InterfaceOrientation::Portrait,
                                      orientationMask(InterfaceOrientation::PortraitUpsideDown),
                                      InterfaceOrientation::PortraitUpsideDown}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ShowsTheRootViewFullScreenLaysItOutOnceAndLetsItLeave) {
    Controller controller(view, orientationMask(InterfaceOrientation::LandscapeRight));
    window.setRootViewController(&controller);
    window.makeKeyAndVisible();

    EXPECT_EQ(platform.keyWindow(), &window);
    EXPECT_EQ(view.window(), &window);
    // 568 by 320 is the landscape shape, as the controller supports only LandscapeRight.
    EXPECT_FLOAT_EQ(view.frame().size.width, 568.0f);
    EXPECT_FLOAT_EQ(view.frame().size.height, 320.0f);
    window.layoutIfNeeded();
    // The second call finds nothing to lay out, so the count stays 1.
    window.layoutIfNeeded();
    EXPECT_EQ(view.layouts, 1);

    // The first touch reaches the view; after removeFromSuperview the second does not, and the
    // window's root view and the view's window are both cleared.
    platform.sendTouches(host::TouchPhase::Began, {host::Touch{1, {10.0f, 10.0f}}});
    view.removeFromSuperview();
    platform.sendTouches(host::TouchPhase::Began, {host::Touch{2, {10.0f, 10.0f}}});

    EXPECT_EQ(view.touched, 1);
    EXPECT_EQ(window.rootView(), nullptr);
    EXPECT_EQ(view.window(), nullptr);
}

TEST_F(WindowTest, OnlyAViewThatCanTakeTheFocusBecomesFirstResponder) {
    // Nothing in CountingView lets it take the focus, so it is refused and the platform keeps no
    // first responder.
    EXPECT_FALSE(view.becomeFirstResponder());
    EXPECT_EQ(platform.firstResponder(), nullptr);
}

}  // namespace
