/*
 * Checks TEDirectorCaller, the shared driver that steps the director's main loop from a display
 * link. The parameterised cases map an animation interval in seconds to refreshes per frame. The
 * other tests give the director a fake view that records its calls, so each 'makeCurrent' marks
 * one main-loop step. They cover starting twice, stepping on the interval, and the driver stopping
 * after the director is purged.
 */
#include "tessera/2d/platform/ios/TEDirectorCaller.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "support/FakeEAGLView.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"

namespace {

using tessera::TEDirectorCaller;

struct IntervalCase {
    const char* name;
    double seconds;
    int interval;
};

class DirectorCallerIntervalTest : public PlatformFixture,
                                   public ::testing::WithParamInterface<IntervalCase> {};

// Refreshes per frame are seconds times 60, truncated: 0.25 gives 15, 0.02 gives 1.2 and so 1, and
// a thirtieth gives 2. Anything below one, including zero, negatives and NaN, becomes 1, and 1e12
// saturates at INT_MAX.
TEST_P(DirectorCallerIntervalTest, CountsRefreshesPerFrameTruncatedButNeverBelowOne) {
    TEDirectorCaller* caller = TEDirectorCaller::sharedDirectorCaller();
    caller->setAnimationInterval(GetParam().seconds);

    EXPECT_EQ(caller->interval(), GetParam().interval);
    // Setting an interval alone is enough to install exactly one display link.
    EXPECT_EQ(platform->runLoop().displayLinkCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Intervals, DirectorCallerIntervalTest,
    ::testing::Values(IntervalCase{"Sixtieth", 1.0 / 60, 1}, IntervalCase{"Quarter", 0.25, 15},
                      IntervalCase{"FiftiethTruncated", 0.02, 1}, IntervalCase{"Thirtieth", 1.0 / 30, 2},
                      IntervalCase{"HundredTwentiethClamped", 1.0 / 120, 1},
                      IntervalCase{"JustUnderASixtiethClamped", 0.0166, 1},
                      IntervalCase{"ZeroClamped", 0.0, 1}, IntervalCase{"NegativeClamped", -1.0, 1},
                      IntervalCase{"NotANumberClamped", std::nan(""), 1},
                      IntervalCase{"HugeSaturated", 1e12, INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

class DirectorCallerTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        eaglView = testing_support::FakeEAGLView::create(1136, 640, &viewCalls);
        director->setOpenGLView(tessera::GLView::createWithEAGLView(eaglView));
        director->runWithScene(tessera::Scene::create());
    }

    // Each main-loop step makes the view's context current once, so makeCurrent calls stand for
    // steps.
    int mainLoopSteps() const {
        int steps = 0;
        for (const std::string& call : viewCalls) {
            steps += call == "makeCurrent" ? 1 : 0;
        }
        return steps;
    }

    std::vector<std::string> viewCalls;
    testing_support::FakeEAGLView* eaglView = nullptr;
};

TEST_F(DirectorCallerTest, StartingTwiceLeavesOneDisplayLink) {
    TEDirectorCaller::sharedDirectorCaller()->startMainLoop();
    // A second start reuses the running display link instead of adding one that would double the
    // steps.
    TEDirectorCaller::sharedDirectorCaller()->startMainLoop();

    EXPECT_EQ(platform->runLoop().displayLinkCount(), 1u);
    refreshes(3);
    EXPECT_EQ(mainLoopSteps(), 3);
}

TEST_F(DirectorCallerTest, StepsTheMainLoopOnceEveryIntervalWithTheViewsContextCurrent) {
    TEDirectorCaller::sharedDirectorCaller()->setAnimationInterval(3.0 / 60);

    // At 3/60 s a frame waits three refreshes, so nine refreshes give three steps.
    refreshes(9);

    EXPECT_EQ(mainLoopSteps(), 3);
    // The first step after the start draws nothing; the next two draw and present.
    EXPECT_EQ(director->getTotalFrames(), 2u);
    // A drawing step ends by presenting.
    EXPECT_EQ(viewCalls.back(), "swapBuffers");
}

TEST_F(DirectorCallerTest, APurgeInAStepStopsTheDriverBeforeItCallsAnyDirectorAgain) {
    TEDirectorCaller::sharedDirectorCaller()->startMainLoop();
    refreshes(2);
    const int stepsBefore = mainLoopSteps();

    // end() takes effect at the next step rather than at once.
    director->end();
    refreshes(1);
    refreshes(5);

    EXPECT_EQ(platform->runLoop().displayLinkCount(), 0u);
    // Exactly one more step runs, the one that purges; after it the display link is gone, so the
    // five later refreshes step nothing.
    EXPECT_EQ(mainLoopSteps(), stepsBefore + 1);
}

}  // namespace
