/*
 * Checks how the director works with a GL view built around a fake EAGL view. It covers the window
 * size and dispatcher state the director takes from an installed view, the custom events it
 * dispatches on each frame and on a projection change, and what its purge does to the view. It
 * also checks how convertToGL and Touch map a view point, with its origin at the top left, into
 * scene coordinates. The fake view writes each call made on it into viewCalls, and the director's
 * event listeners write each event name into heard. Tests drive frames with step and compare those
 * lists with the expected calls.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/CustomEventListener.h"
#include "support/EngineFixture.h"
#include "support/FakeEAGLView.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/Touch.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace {

using tessera::Director;
using tessera::GLView;
using tessera::ResolutionPolicy;
using tessera::Vec2;
using testing_support::CustomEventListener;
using testing_support::EngineFixture;
using testing_support::FakeEAGLView;
using Calls = std::vector<std::string>;

class DirectorViewTest : public EngineFixture {
protected:
    // Wraps a fake EAGL view of the given size, which logs its calls into viewCalls, in a GLView
    // and hands it to the director. The first test shows that this sets the window size and
    // enables the dispatcher.
    GLView* installView(int width, int height) {
        GLView* view = GLView::createWithEAGLView(FakeEAGLView::create(width, height, &viewCalls));
        director->setOpenGLView(view);
        return view;
    }

    void listenTo(const char* eventName) {
        // Records each event's name in order and checks that the director sends itself as the
        // event's user data.
        auto* listener = CustomEventListener::create(eventName, [this](tessera::EventCustom* event) {
            heard.push_back(event->getEventName());
            EXPECT_EQ(event->getUserData(), director);
        });
        // A fixed priority needs no node, so these listeners hear the director's events even
        // before runWithScene, as the frame test needs.
        director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void listenToTheDirectorsEvents() {
        for (const char* name : {"director_after_update", "director_after_visit", "director_after_draw",
                                 "director_projection_changed"}) {
            listenTo(name);
        }
    }

    // Names of the calls the fake view received, in order.
    Calls viewCalls;
    // Names of the director events heard, in the order they were dispatched.
    Calls heard;
};

TEST_F(DirectorViewTest, InstallingTheViewSetsTheWindowSizeAndEnablesTheDispatcher) {
    // Before a view is installed, the dispatcher is off and the window size is zero.
    EXPECT_FALSE(director->getEventDispatcher()->isEnabled());
    EXPECT_TRUE(director->getWinSize().equals(tessera::Size::ZERO));

    GLView* view = installView(1136, 640);

    EXPECT_EQ(director->getOpenGLView(), view);
    EXPECT_TRUE(director->getWinSize().equals(tessera::Size(1136.0f, 640.0f)));
    EXPECT_TRUE(director->getWinSizeInPixels().equals(tessera::Size(1136.0f, 640.0f)));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());

    // A 960 by 640 design size on an 1136 by 640 view replaces the window size the director
    // reports.
    view->setDesignResolutionSize(960.0f, 640.0f, ResolutionPolicy::SHOW_ALL);
    EXPECT_TRUE(director->getWinSize().equals(tessera::Size(960.0f, 640.0f)))
        << "a new design resolution becomes the window size";
}

TEST_F(DirectorViewTest, EachDrawnFrameDispatchesTheDirectorsEventsAndSwapsTheView) {
    installView(1136, 640);
    listenToTheDirectorsEvents();
    director->startAnimation();
    step();  // the zero-delta frame draws nothing
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(viewCalls.empty());

    // With no running scene, the second frame updates and draws but dispatches no visit event.
    step();
    EXPECT_EQ(heard, Calls({"director_after_update", "director_after_draw"})) << "no scene, no visit";

    heard.clear();
    director->runWithScene(tessera::Scene::create());
    steps(2);
    heard.clear();
    step();
    EXPECT_EQ(heard, Calls({"director_after_update", "director_after_visit", "director_after_draw"}));
    EXPECT_EQ(viewCalls, Calls(3, "swapBuffers")) << "one swap per drawn frame";

    director->pause();
    step(15);  // a new interval restarts the animation: a zero-delta frame
    heard.clear();
    step(15);
    EXPECT_EQ(heard, Calls({"director_after_visit", "director_after_draw"})) << "paused: no update";
}

TEST_F(DirectorViewTest, SettingTheProjectionDispatchesItsEvent) {
    installView(1136, 640);
    listenToTheDirectorsEvents();

    director->setProjection(Director::Projection::_2D);

    EXPECT_EQ(heard, Calls({"director_projection_changed"}));
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
}

TEST_F(DirectorViewTest, ThePurgeDisablesTheDispatcherAndEndsTheView) {
    installView(1136, 640);
    tessera::EventDispatcher* dispatcher = director->getEventDispatcher();
    // Keeps the dispatcher alive through the purge so that isEnabled can still be asked
    // afterwards.
    dispatcher->retain();

    // The purge is expected to disable the dispatcher and to call removeFromSuperview on the view
    // exactly once.
    testing_support::resetDirector();
    // Points the fixture at the new director instance rather than the purged one.
    director = Director::getInstance();

    EXPECT_FALSE(dispatcher->isEnabled());
    EXPECT_EQ(viewCalls, Calls({"removeFromSuperview"}));
    dispatcher->release();
}

// One conversion: the view size, the projection, a point in view coordinates, the scene point it
// should become, and the allowed error on each axis.
struct ConversionCase {
    const char* name;
    int width;
    int height;
    Director::Projection projection;
    Vec2 viewPoint;
    Vec2 scenePoint;
    float tolerance;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConvertToGLTest : public DirectorViewTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConvertToGLTest, AViewPointIsFlippedIntoTheScenesCoordinates) {
    const ConversionCase& c = GetParam();
    installView(c.width, c.height);
    director->setProjection(c.projection);

    const Vec2 converted = director->convertToGL(c.viewPoint);

    EXPECT_NEAR(converted.x, c.scenePoint.x, c.tolerance);
    EXPECT_NEAR(converted.y, c.scenePoint.y, c.tolerance);
}

// In 2D only y flips, to height minus view y: for example, (100, 40) on a 640-high view becomes
// (100, 640 - 40 = 600). The centre maps to itself under either projection.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertToGLTest,
    ::testing::Values(
        ConversionCase{
            "TopLeftOf2D", 1136, 640, Director::Projection::_2D, {0.0f, 0.0f}, {0.0f, 640.0f}, 0.01f},
        ConversionCase{
            "CentreOf2D", 1136, 640, Director::Projection::_2D, {568.0f, 320.0f}, {568.0f, 320.0f}, 0.01f},
        ConversionCase{"BottomRightOf2D",
                       1136,
                       640,
                       Director::Projection::_2D,
                       {1136.0f, 640.0f},
                       {1136.0f, 0.0f},
                       0.01f},
        ConversionCase{
            "AnyPointOf2D", 960, 640, Director::Projection::_2D, {100.0f, 40.0f}, {100.0f, 600.0f}, 0.01f},
        ConversionCase{
            "CentreOf3D", 1136, 640, Director::Projection::_3D, {568.0f, 320.0f}, {568.0f, 320.0f}, 0.01f},
        // The eye stands at h / 1.1566 rather than h / (2 tan 30 degrees): the
        // plane z = 0 shows 0.16 % less than the window, and the edges drift
        // by up to a point.
        ConversionCase{
            "TopLeftOf3D", 1136, 640, Director::Projection::_3D, {0.0f, 0.0f}, {0.0f, 640.0f}, 1.0f},
        ConversionCase{
            "AnyPointOf3D", 960, 640, Director::Projection::_3D, {100.0f, 40.0f}, {100.0f, 600.0f}, 1.0f}));

TEST_F(DirectorViewTest, ATouchsLocationIsItsPointInTheScenesCoordinates) {
    installView(1136, 640);
    director->setProjection(Director::Projection::_2D);
    // A touch's location goes through the same conversion: (300, 500) becomes (300, 640 - 500 =
    // 140).
    tessera::Touch touch;
    touch.setTouchInfo(0, 0.0f, 0.0f);
    EXPECT_TRUE(touch.getLocation().equals(Vec2(0.0f, 640.0f)));
    touch.setTouchInfo(0, 300.0f, 500.0f);
    EXPECT_TRUE(touch.getLocation().equals(Vec2(300.0f, 140.0f)));
}

// Neither a missing view nor a 0 by 0 view changes the point.
TEST_F(DirectorViewTest, WithoutAViewOrADesignSizeAPointIsNotConverted) {
    EXPECT_TRUE(director->convertToGL(Vec2(10.0f, 20.0f)).equals(Vec2(10.0f, 20.0f)));

    installView(0, 0);
    EXPECT_TRUE(director->convertToGL(Vec2(10.0f, 20.0f)).equals(Vec2(10.0f, 20.0f)));
}

TEST_F(DirectorViewTest, ASingularTransformLeavesThePointInClipCoordinates) {
    installView(1136, 640);
    director->setProjection(Director::Projection::_2D);
    // Flattens x: no inverse exists.
    const float flattenX[16] = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Loads the singular matrix onto the projection stack, in place of the one setProjection set.
    tmMat4 singular;
    tmMat4Fill(&singular, flattenX);
    tmGLMatrixMode(TM_GL_PROJECTION);
    tmGLLoadMatrix(&singular);

    const Vec2 converted = director->convertToGL(Vec2(852.0f, 160.0f));

    // The expected values are the point in clip space: x is 852 / 1136 = 0.75 of the width, giving
    // 2 * 0.75 - 1 = 0.5, and y is 160 / 640 = 0.25 from the top, giving 1 - 2 * 0.25 = 0.5.
    EXPECT_FLOAT_EQ(converted.x, 0.5f);
    EXPECT_FLOAT_EQ(converted.y, 0.5f);
}

}  // namespace
