/*
 * Exercises the iOS GLView over a FakeEAGLView that logs the platform calls it receives. A GLView
 * fits a design resolution into its frame by a resolution policy, giving scales, a viewport and a
 * visible rectangle. It converts each platform touch from frame pixels into design points before
 * dispatching it. Touches take one of five slots by finger id: begin takes the lowest free slot,
 * move, end and cancel look the finger up, and end and cancel free it. The fixture records every
 * dispatched event so tests can compare slot ids, codes and points.
 */
#include "tessera/2d/platform/ios/GLView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "support/FakeEAGLView.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/Touch.h"

namespace {

using tessera::Event;
using tessera::EventTouch;
using tessera::GLView;
using tessera::Rect;
using tessera::ResolutionPolicy;
using tessera::Size;
using tessera::Touch;
using tessera::Vec2;
using testing_support::EngineFixture;
using testing_support::FakeEAGLView;
using Code = EventTouch::EventCode;

// One dispatched touch event, as an all-at-once listener saw it.
struct SeenEvent {
    Code code;
    std::vector<int> ids;
    std::vector<Vec2> points;
};

// A GL view installed in the director over a running scene, with a listener
// that records every touch event.
class GLViewFixture : public EngineFixture {
protected:
    // The platform view is 1136 by 640 and logs into platformCalls. The view is installed before
    // the scene runs, and two frames are stepped before the recording listener is added.
    void SetUp() override {
        EngineFixture::SetUp();
        platformView = FakeEAGLView::create(1136, 640, &platformCalls);
        view = GLView::createWithEAGLView(platformView);
        director->setOpenGLView(view);
        scene = tessera::Scene::create();
        director->runWithScene(scene);
        steps(2);

        auto* listener = tessera::EventListenerTouchAllAtOnce::create();
        // record returns a handler bound to one event code, so the four phases share one recorder.
        // Each handler keeps the id and raw point of every touch, not its scene location.
        const auto record = [this](Code code) {
            return [this, code](const std::vector<Touch*>& touches, Event*) {
                SeenEvent seen{code, {}, {}};
                for (Touch* touch : touches) {
                    seen.ids.push_back(touch->getId());
                    seen.points.push_back(touch->getPoint());
                }
                events.push_back(seen);
            };
        };
        listener->onTouchesBegan = record(Code::BEGAN);
        listener->onTouchesMoved = record(Code::MOVED);
        listener->onTouchesEnded = record(Code::ENDED);
        listener->onTouchesCancelled = record(Code::CANCELLED);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }

    // Changing the frame resets the design resolution to the frame, so a fit must follow it.
    void useFrame(float width, float height) { view->setFrameSize(width, height); }

    FakeEAGLView* platformView = nullptr;
    GLView* view = nullptr;
    tessera::Scene* scene = nullptr;
    std::vector<std::string> platformCalls;
    std::vector<SeenEvent> events;
};

// Places every finger at one point; the other helpers send zeros, since their tests look only at
// ids.
void begin(GLView* view, std::vector<intptr_t> ids, float x = 0.0f, float y = 0.0f) {
    const std::vector<float> xs(ids.size(), x);
    const std::vector<float> ys(ids.size(), y);
    view->handleTouchesBegin(static_cast<int>(ids.size()), ids.data(), xs.data(), ys.data());
}

void move(GLView* view, std::vector<intptr_t> ids) {
    const std::vector<float> zeros(ids.size(), 0.0f);
    view->handleTouchesMove(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
}

void end(GLView* view, std::vector<intptr_t> ids) {
    const std::vector<float> zeros(ids.size(), 0.0f);
    view->handleTouchesEnd(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
}

void cancel(GLView* view, std::vector<intptr_t> ids) {
    const std::vector<float> zeros(ids.size(), 0.0f);
    view->handleTouchesCancel(static_cast<int>(ids.size()), ids.data(), zeros.data(), zeros.data());
}

// A tolerance of 1e-3 covers the four-decimal values written in the fit tables.
bool nearly(const Vec2& a, const Vec2& b) {
    return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
}

bool nearly(const Rect& a, const Rect& b) {
    return nearly(a.origin, b.origin) &&
           nearly(Vec2(a.size.width, a.size.height), Vec2(b.size.width, b.size.height));
}

// Fitting the design resolution and converting touches

struct FitCase {
    const char* name;
    Size frame;
    Size design;
    ResolutionPolicy policy;
    // Scale from design points to frame pixels on each axis, as the policy chose it.
    float scaleX;
    float scaleY;
    // In frame pixels; a negative origin means the fitted picture overflows the frame on that
    // side.
    Rect viewPort;
    // After the fit: the fixed policies rewrite one dimension.
    Size fittedDesign;
    Size visibleSize;
    Vec2 visibleOrigin;
    // A touch in pixels of the frame, and where it lands in design points.
    Vec2 pixel;
    Vec2 designPoint;
};

// Makes gtest print only the case name for a parameter.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FitTest : public GLViewFixture, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FitTest, TheDesignResolutionIsFittedToTheFrameAndTouchesAreConvertedToIt) {
    const FitCase& c = GetParam();
    useFrame(c.frame.width, c.frame.height);
    view->setDesignResolutionSize(c.design.width, c.design.height, c.policy);

    EXPECT_NEAR(view->getScaleX(), c.scaleX, 1e-5f);
    EXPECT_NEAR(view->getScaleY(), c.scaleY, 1e-5f);
    EXPECT_TRUE(nearly(view->getViewPortRect(), c.viewPort));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(c.fittedDesign));
    EXPECT_TRUE(director->getWinSize().equals(c.fittedDesign));
    const Size visibleSize = view->getVisibleSize();
    EXPECT_TRUE(
        nearly(Vec2(visibleSize.width, visibleSize.height), Vec2(c.visibleSize.width, c.visibleSize.height)));
    EXPECT_TRUE(nearly(view->getVisibleOrigin(), c.visibleOrigin));
    EXPECT_TRUE(nearly(view->getVisibleRect(), Rect(c.visibleOrigin.x, c.visibleOrigin.y, c.visibleSize.width,
                                                    c.visibleSize.height)));

    const intptr_t id = 7;
    // The recorded raw point equals the design point, so conversion happens before dispatch: point
    // = (pixel - viewport origin) / scale.
    view->handleTouchesBegin(1, &id, &c.pixel.x, &c.pixel.y);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_EQ(events[0].points.size(), 1u);
    EXPECT_TRUE(nearly(events[0].points[0], c.designPoint))
        << events[0].points[0].x << ", " << events[0].points[0].y;
}

// For the fixed policies the design takes the frame's shape. FIXED_WIDTH with design kWide on
// kNarrow keeps 1136 and scale 960 / 1136 = 0.8451. Its height becomes 640 / 0.8451 = 757.33,
// taken up to 758, and the 640.5634-pixel-high picture starts 0.2817 above the frame. Pixel (480,
// 320) then lands at (568, 379).
constexpr Size kWide(1136.0f, 640.0f);
constexpr Size kNarrow(960.0f, 640.0f);

// SHOW_ALL on the narrow frame uses scale = min(960 / 1136, 640 / 640) = 0.8451. The picture is
// 640 * 0.8451 = 540.8451 high, centred with 49.5775 above and below, and pixel (480, 320) maps to
// (480 / 0.8451, 270.4225 / 0.8451) = (568, 320). NO_BORDER takes the larger scale, e.g. 1.2 on
// 1024x768. The 1363.2-wide picture then starts at -169.6, and only 1024 / 1.2 = 853.33 design
// points show, from x = 141.33.
INSTANTIATE_TEST_SUITE_P(
    Wide, FitTest,
    ::testing::Values(
        FitCase{"ShowAllOnItsOwnFrame", kWide, kWide, ResolutionPolicy::SHOW_ALL, 1.0f, 1.0f,
                Rect(0.0f, 0.0f, 1136.0f, 640.0f), kWide, kWide, Vec2(0.0f, 0.0f), Vec2(100.0f, 50.0f),
                Vec2(100.0f, 50.0f)},
        FitCase{"ShowAllOnANarrowFrameBarsAboveAndBelow", kNarrow, kWide, ResolutionPolicy::SHOW_ALL,
                960.0f / 1136.0f, 960.0f / 1136.0f, Rect(0.0f, 49.5775f, 960.0f, 540.8451f), kWide, kWide,
                Vec2(0.0f, 0.0f), Vec2(480.0f, 320.0f), Vec2(568.0f, 320.0f)},
        FitCase{"ShowAllTheTopEdgeOfThePictureIsDesignYZero", kNarrow, kWide, ResolutionPolicy::SHOW_ALL,
                960.0f / 1136.0f, 960.0f / 1136.0f, Rect(0.0f, 49.5775f, 960.0f, 540.8451f), kWide, kWide,
                Vec2(0.0f, 0.0f), Vec2(0.0f, 49.5775f), Vec2(0.0f, 0.0f)},
        FitCase{"ShowAllOnADoubleFrame", Size(2272.0f, 1280.0f), kWide, ResolutionPolicy::SHOW_ALL, 2.0f,
                2.0f, Rect(0.0f, 0.0f, 2272.0f, 1280.0f), kWide, kWide, Vec2(0.0f, 0.0f),
                Vec2(200.0f, 100.0f), Vec2(100.0f, 50.0f)},
        FitCase{"ShowAllOnATabletFrame", Size(1024.0f, 768.0f), kWide, ResolutionPolicy::SHOW_ALL,
                1024.0f / 1136.0f, 1024.0f / 1136.0f, Rect(0.0f, 95.5493f, 1024.0f, 576.9014f), kWide, kWide,
                Vec2(0.0f, 0.0f), Vec2(512.0f, 384.0f), Vec2(568.0f, 320.0f)},
        FitCase{"ExactFitStretches", kNarrow, kWide, ResolutionPolicy::EXACT_FIT, 960.0f / 1136.0f, 1.0f,
                Rect(0.0f, 0.0f, 960.0f, 640.0f), kWide, kWide, Vec2(0.0f, 0.0f), Vec2(960.0f, 640.0f),
                Vec2(1136.0f, 640.0f)},
        FitCase{"UnknownActsAsExactFit", kNarrow, kWide, ResolutionPolicy::UNKNOWN, 960.0f / 1136.0f, 1.0f,
                Rect(0.0f, 0.0f, 960.0f, 640.0f), kWide, kWide, Vec2(0.0f, 0.0f), Vec2(480.0f, 320.0f),
                Vec2(568.0f, 320.0f)},
        FitCase{"NoBorderOverflowsSideways", kNarrow, kWide, ResolutionPolicy::NO_BORDER, 1.0f, 1.0f,
                Rect(-88.0f, 0.0f, 1136.0f, 640.0f), kWide, kNarrow, Vec2(88.0f, 0.0f), Vec2(0.0f, 0.0f),
                Vec2(88.0f, 0.0f)},
        FitCase{"NoBorderOnATabletFrame", Size(1024.0f, 768.0f), kWide, ResolutionPolicy::NO_BORDER, 1.2f,
                1.2f, Rect(-169.6f, 0.0f, 1363.2f, 768.0f), kWide, Size(853.3333f, 640.0f),
                Vec2(141.3333f, 0.0f), Vec2(0.0f, 0.0f), Vec2(141.3333f, 0.0f)},
        FitCase{"FixedHeightNarrowsTheDesign", kNarrow, kWide, ResolutionPolicy::FIXED_HEIGHT, 1.0f, 1.0f,
                Rect(0.0f, 0.0f, 960.0f, 640.0f), kNarrow, kNarrow, Vec2(0.0f, 0.0f), Vec2(10.0f, 20.0f),
                Vec2(10.0f, 20.0f)},
        FitCase{"FixedWidthHeightensTheDesign", kNarrow, kWide, ResolutionPolicy::FIXED_WIDTH,
                960.0f / 1136.0f, 960.0f / 1136.0f, Rect(0.0f, -0.2817f, 960.0f, 640.5634f),
                Size(1136.0f, 758.0f), Size(1136.0f, 758.0f), Vec2(0.0f, 0.0f), Vec2(480.0f, 320.0f),
                Vec2(568.0f, 379.0f)}));

// SHOW_ALL on the 2272x1280 frame uses scale = min(2272 / 960, 1280 / 640) = 2. The picture is
// 1920 wide with (2272 - 1920) / 2 = 176 on each side, so pixel (2096, 1280) is design (960, 640).
// FIXED_WIDTH on kWide gives a height of 640 / (1136 / 960) = 540.85, taken up to 541.
INSTANTIATE_TEST_SUITE_P(
    Narrow, FitTest,
    ::testing::Values(FitCase{"ShowAllOnAWideFrameBarsLeftAndRight", kWide, kNarrow,
                              ResolutionPolicy::SHOW_ALL, 1.0f, 1.0f, Rect(88.0f, 0.0f, 960.0f, 640.0f),
                              kNarrow, kNarrow, Vec2(0.0f, 0.0f), Vec2(88.0f, 0.0f), Vec2(0.0f, 0.0f)},
                      FitCase{"ShowAllOnItsOwnFrame", kNarrow, kNarrow, ResolutionPolicy::SHOW_ALL, 1.0f,
                              1.0f, Rect(0.0f, 0.0f, 960.0f, 640.0f), kNarrow, kNarrow, Vec2(0.0f, 0.0f),
                              Vec2(37.0f, 610.0f), Vec2(37.0f, 610.0f)},
                      FitCase{"ShowAllOnADoubleWideFrame", Size(2272.0f, 1280.0f), kNarrow,
                              ResolutionPolicy::SHOW_ALL, 2.0f, 2.0f, Rect(176.0f, 0.0f, 1920.0f, 1280.0f),
                              kNarrow, kNarrow, Vec2(0.0f, 0.0f), Vec2(2096.0f, 1280.0f),
                              Vec2(960.0f, 640.0f)},
                      FitCase{"NoBorderOverflowsUpAndDown", kWide, kNarrow, ResolutionPolicy::NO_BORDER,
                              1136.0f / 960.0f, 1136.0f / 960.0f, Rect(0.0f, -58.6667f, 1136.0f, 757.3333f),
                              kNarrow, Size(960.0f, 540.8451f), Vec2(0.0f, 49.5775f), Vec2(0.0f, 0.0f),
                              Vec2(0.0f, 49.5775f)},
                      FitCase{"FixedHeightWidensTheDesign", kWide, kNarrow, ResolutionPolicy::FIXED_HEIGHT,
                              1.0f, 1.0f, Rect(0.0f, 0.0f, 1136.0f, 640.0f), kWide, kWide, Vec2(0.0f, 0.0f),
                              Vec2(1136.0f, 640.0f), Vec2(1136.0f, 640.0f)},
                      FitCase{"FixedWidthShortensTheDesign", kWide, kNarrow, ResolutionPolicy::FIXED_WIDTH,
                              1136.0f / 960.0f, 1136.0f / 960.0f, Rect(0.0f, -0.0917f, 1136.0f, 640.1833f),
                              Size(960.0f, 541.0f), Size(960.0f, 541.0f), Vec2(0.0f, 0.0f),
                              Vec2(568.0f, 320.0f), Vec2(480.0f, 270.5f)},
                      FitCase{"ExactFitStretches", kWide, kNarrow, ResolutionPolicy::EXACT_FIT,
                              1136.0f / 960.0f, 1.0f, Rect(0.0f, 0.0f, 1136.0f, 640.0f), kNarrow, kNarrow,
                              Vec2(0.0f, 0.0f), Vec2(1136.0f, 640.0f), Vec2(960.0f, 640.0f)}));

// Before any fit the design size is the frame, both scales are 1 and the viewport is the empty
// Rect, so a touch at (300, 200) arrives unchanged.
TEST_F(GLViewFixture, UntilADesignResolutionIsSetTheViewMapsOnePixelToOnePoint) {
    EXPECT_TRUE(view->getFrameSize().equals(kWide));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(kWide));
    EXPECT_EQ(view->getScaleX(), 1.0f);
    EXPECT_EQ(view->getScaleY(), 1.0f);
    EXPECT_TRUE(view->getViewPortRect().equals(Rect()));

    begin(view, {1}, 300.0f, 200.0f);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].points[0].equals(Vec2(300.0f, 200.0f)));
}

TEST_F(GLViewFixture, ADesignResolutionWithAZeroDimensionChangesNothing) {
    view->setDesignResolutionSize(960.0f, 640.0f, ResolutionPolicy::SHOW_ALL);
    // A zero width or height is ignored, leaving the SHOW_ALL fit of 960x640 on the 1136-wide
    // frame with 88 pixels each side.
    view->setDesignResolutionSize(0.0f, 640.0f, ResolutionPolicy::EXACT_FIT);
    view->setDesignResolutionSize(960.0f, 0.0f, ResolutionPolicy::EXACT_FIT);

    EXPECT_TRUE(view->getDesignResolutionSize().equals(kNarrow));
    EXPECT_TRUE(view->getViewPortRect().equals(Rect(88.0f, 0.0f, 960.0f, 640.0f)));
    EXPECT_TRUE(director->getWinSize().equals(kNarrow));
}

TEST_F(GLViewFixture, SettingTheFrameSizeResetsTheDesignResolutionToIt) {
    view->setDesignResolutionSize(960.0f, 640.0f, ResolutionPolicy::SHOW_ALL);
    // setFrameSize replaces the design resolution but leaves the viewport from the earlier fit.
    view->setFrameSize(2272.0f, 1280.0f);

    EXPECT_TRUE(view->getFrameSize().equals(Size(2272.0f, 1280.0f)));
    EXPECT_TRUE(view->getDesignResolutionSize().equals(Size(2272.0f, 1280.0f)));
    EXPECT_TRUE(view->getViewPortRect().equals(Rect(88.0f, 0.0f, 960.0f, 640.0f))) << "until the next fit";
}

TEST_F(GLViewFixture, AScreenPointReachesTheTopmostNodeUnderItInTheScenesCoordinates) {
    useFrame(960.0f, 640.0f);
    view->setDesignResolutionSize(1136.0f, 640.0f, ResolutionPolicy::SHOW_ALL);
    director->setProjection(tessera::Director::Projection::_2D);

    std::vector<std::string> calls;
    // Claims the touches whose location falls in its area, as a button would.
    const auto addButton = [&](const std::string& name, const Rect& area) {
        auto* listener = tessera::EventListenerTouchOneByOne::create();
        // A swallowing listener that claims a touch in began keeps it from the listeners below.
        listener->setSwallowTouches(true);
        const auto note = [&calls, name](const char* phase, Touch* touch) {
            const Vec2 location = touch->getLocation();
            calls.push_back(name + "." + phase + " " + std::to_string(std::lround(location.x)) + "," +
                            std::to_string(std::lround(location.y)));
        };
        listener->onTouchBegan = [note, area](Touch* touch, Event*) {
            note("began", touch);
            // Returning whether the location is inside area decides whether this listener claims
            // the touch and gets its moves and end.
            return area.containsPoint(touch->getLocation());
        };
        listener->onTouchMoved = [note](Touch* touch, Event*) { note("moved", touch); };
        listener->onTouchEnded = [note](Touch* touch, Event*) { note("ended", touch); };
        auto* node = tessera::Node::create();
        scene->addChild(node);
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    };
    addButton("back", Rect(0.0f, 0.0f, 1136.0f, 640.0f));
    // Front is added after back, so its node sits above and its listener is asked first.
    addButton("front", Rect(500.0f, 200.0f, 200.0f, 200.0f));

    const intptr_t centreFinger = 1;
    const float centre[] = {480.0f, 320.0f};
    view->handleTouchesBegin(1, &centreFinger, &centre[0], &centre[1]);
    const intptr_t cornerFinger = 2;
    const float corner[] = {100.0f, 100.0f, 110.0f, 130.0f};
    view->handleTouchesBegin(1, &cornerFinger, &corner[0], &corner[1]);
    view->handleTouchesMove(1, &cornerFinger, &corner[2], &corner[3]);
    // The centre pixel (480, 320) is design (568, 320) and falls in front's area, so front claims
    // it and back never sees it. The corner falls outside front, so back claims it and alone gets
    // its move. At pixel (110, 130) that move is design y (130 - 49.5775) / 0.8451 = 95.2, which
    // is scene (130, 545).
    view->handleTouchesEnd(1, &centreFinger, &centre[0], &centre[1]);
    view->handleTouchesEnd(1, &cornerFinger, &corner[2], &corner[3]);

    // The corner pixel (100, 100) is the design point (118.3, 59.7) below the
    // letterbox bar: (118, 580) in the scene.
    EXPECT_EQ(calls,
              std::vector<std::string>({"front.began 568,320", "front.began 118,580", "back.began 118,580",
                                        "back.moved 130,545", "front.ended 568,320", "back.ended 130,545"}));
}

// The five slots

struct SlotStep {
    // The enumerators follow the order of EventTouch::EventCode, since the test casts one to the
    // other to check an event's code.
    enum Kind { BEGIN, MOVE, END, CANCEL } kind;
    std::vector<intptr_t> fingers;
    // No event when empty.
    std::vector<int> expectedIds;
};

struct SlotCase {
    const char* name;
    std::vector<SlotStep> steps;
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

class SlotTest : public GLViewFixture, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SlotTest, AtMostFiveFingersHoldASlotAndAFreedSlotGoesToTheNextFinger) {
    // Events are cleared before each step so its expectations see only what that step dispatched;
    // an empty expectedIds means nothing was dispatched.
    for (const SlotStep& step : GetParam().steps) {
        events.clear();
        switch (step.kind) {
            case SlotStep::BEGIN:
                begin(view, step.fingers);
                break;
            case SlotStep::MOVE:
                move(view, step.fingers);
                break;
            case SlotStep::END:
                end(view, step.fingers);
                break;
            case SlotStep::CANCEL:
                cancel(view, step.fingers);
                break;
        }
        if (step.expectedIds.empty()) {
            EXPECT_TRUE(events.empty());
        } else {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].ids, step.expectedIds);
            EXPECT_EQ(events[0].code, static_cast<Code>(step.kind));
        }
    }
}

using S = SlotStep;

// In AnEndFreesTheSlotForTheNextFinger, ending finger 3 frees slot 2. Of fingers 6 and 7 only 6
// gets it, and moving 6 with the ended 3 reports slot 2 alone. In ACancellationFreesItsSlotsToo,
// freeing slots 1 and 0 gives the next fingers 0 then 1. A finger that begins again keeps its slot
// and is not reported a second time.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlotTest,
    ::testing::Values(
        SlotCase{"TwoNewFingersInOneCallMakeOneEvent",
                 {{S::BEGIN, {11, 12}, {0, 1}}, {S::MOVE, {12, 11}, {1, 0}}, {S::END, {11, 12}, {0, 1}}}},
        SlotCase{"ASixthFingerGetsNothingNowOrLater",
                 {{S::BEGIN, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
                  {S::BEGIN, {6}, {}},
                  {S::MOVE, {6}, {}},
                  {S::END, {6}, {}},
                  {S::BEGIN, {6, 7}, {}}}},
        SlotCase{"AnEndFreesTheSlotForTheNextFinger",
                 {{S::BEGIN, {1, 2, 3, 4, 5}, {0, 1, 2, 3, 4}},
                  {S::END, {3}, {2}},
                  {S::BEGIN, {6, 7}, {2}},
                  {S::MOVE, {6, 3}, {2}}}},
        SlotCase{"ACancellationFreesItsSlotsToo",
                 {{S::BEGIN, {1, 2, 3}, {0, 1, 2}},
                  {S::CANCEL, {2, 1}, {1, 0}},
                  {S::BEGIN, {9}, {0}},
                  {S::BEGIN, {10}, {1}}}},
        SlotCase{"AFingerThatBeganTwiceKeepsItsFirstSlot",
                 {{S::BEGIN, {1}, {0}}, {S::BEGIN, {1, 2}, {1}}, {S::END, {2, 1}, {1, 0}}}},
        SlotCase{"UnknownFingersAreSkipped",
                 {{S::MOVE, {40}, {}}, {S::END, {41}, {}}, {S::CANCEL, {42}, {}}, {S::BEGIN, {43}, {0}}}}));

// Fingers 1 and 2 take slots 0 and 1 through the first view. Through the second, finger 3 gets
// slot 2 and ending finger 1 reports slot 0, so the slot table is not kept per view.
TEST_F(GLViewFixture, TheSlotsOutliveTheViewThatFilledThem) {
    begin(view, {1, 2});
    GLView* other = GLView::createWithEAGLView(FakeEAGLView::create(1136, 640));
    director->setOpenGLView(other);

    events.clear();
    begin(other, {3});
    end(other, {1});

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].ids, std::vector<int>({2}));
    EXPECT_EQ(events[1].ids, std::vector<int>({0}));
}

TEST_F(GLViewFixture, ATouchFollowsItsFingerAndOutlivesItsEndOnlyWhenAListenerKeepsIt) {
    Touch* kept = nullptr;
    auto* keeper = tessera::EventListenerTouchOneByOne::create();
    // Claims and retains the touch, so the reference count after the end shows whether the view
    // still holds one.
    keeper->onTouchBegan = [&kept](Touch* touch, Event*) {
        kept = touch;
        touch->retain();
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keeper, scene);
    const intptr_t finger = 5;
    const float xs[] = {10.0f, 30.0f, 50.0f};
    const float ys[] = {20.0f, 40.0f, 60.0f};

    view->handleTouchesBegin(1, &finger, &xs[0], &ys[0]);
    view->handleTouchesMove(1, &finger, &xs[1], &ys[1]);
    view->handleTouchesEnd(1, &finger, &xs[2], &ys[2]);

    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1u) << "the view let go of it after the end's dispatch";
    // The touch keeps where its finger began, where it was before the last event and where it is
    // now.
    EXPECT_TRUE(kept->getStartPoint().equals(Vec2(10.0f, 20.0f)));
    EXPECT_TRUE(kept->getPreviousPoint().equals(Vec2(30.0f, 40.0f)));
    EXPECT_TRUE(kept->getPoint().equals(Vec2(50.0f, 60.0f)));
    kept->release();
}

TEST_F(GLViewFixture, ADisabledDispatcherDropsTheViewsTouchesButTheSlotsStillFollowTheFingers) {
    // With dispatching off, finger 1 still takes slot 0 and its end frees it. Finger 2 therefore
    // gets slot 0 and is the only event recorded.
    director->getEventDispatcher()->setEnabled(false);
    begin(view, {1});
    end(view, {1});
    director->getEventDispatcher()->setEnabled(true);
    begin(view, {2});

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ids, std::vector<int>({0}));
}

// The platform view

TEST_F(GLViewFixture, TheViewPassesFramesAndTheKeyboardToThePlatformViewUntilItEnds) {
    // The content scale factor is read through from the platform view.
    platformView->contentScaleFactor = 2.0f;
    EXPECT_TRUE(view->isOpenGLReady());
    EXPECT_EQ(view->getContentScaleFactor(), 2.0f);
    platformCalls.clear();

    // A frame step makes the view ask the platform view to swap buffers, and the keyboard on and
    // off become first-responder calls. After end removes the platform view, swapBuffers and the
    // keyboard reach it no more and OpenGL is no longer ready.
    step();
    view->setIMEKeyboardState(true);
    view->setIMEKeyboardState(false);
    view->end();
    view->swapBuffers();
    view->setIMEKeyboardState(true);

    EXPECT_FALSE(view->isOpenGLReady());
    EXPECT_EQ(platformCalls, std::vector<std::string>({"swapBuffers", "becomeFirstResponder",
                                                       "resignFirstResponder", "removeFromSuperview"}));
}

TEST_F(GLViewFixture, ThereIsNoViewWithoutAPlatformView) {
    testing_support::StdoutCapture capture;
    // A null platform view gives no GLView and logs why.
    EXPECT_EQ(GLView::createWithEAGLView(nullptr), nullptr);
    EXPECT_NE(capture.finish().find("no platform view"), std::string::npos);
}

}  // namespace
