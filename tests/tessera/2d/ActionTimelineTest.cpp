/*
 * Checks when composite actions finish, hand over to one another and fire their callbacks as
 * frames advance through ActionFixture. Each case's make builds a fresh action from the fixture,
 * so its note callbacks log into the fixture's events as "name@frame". Ticked cases step fixed
 * 1/60 s frames up to a last frame and compare those events. Framed cases feed chosen frame
 * lengths and also record the node's x after each frame. The standalone tests cover ordering
 * against other per-frame callbacks and nodes that leave or join the scene.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/Hide.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/Repeat.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Spawn.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using tessera::DelayTime;
using tessera::MoveBy;
using tessera::Repeat;
using tessera::RepeatForever;
using tessera::Sequence;
using tessera::Spawn;
using tessera::Vec2;
using testing_support::ActionFixture;
using Events = std::vector<std::string>;

// "a repeat crossing its boundary" becomes "ARepeatCrossingItsBoundary".
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    bool startOfWord = true;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        // Any character that is not a letter or digit is dropped and makes the next kept one a
        // word start, so "a repeat-forever" gives "ARepeatForever". The unsigned char cast keeps
        // isalnum and toupper defined for bytes above 127.
        if (std::isalnum(static_cast<unsigned char>(*c)) == 0) {
            startOfWord = true;
            continue;
        }
        // Only a word's first character is uppercased; the rest keep their case, and digits pass
        // through unchanged.
        name += startOfWord ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        startOfWord = false;
    }
    return name;
}

// Timelines on 1/60 s ticks. Fifteen ticks' deltas add up to 0.249999955 s and
// eighteen to 0.299999982 s, so a quarter-second and a 0.3 s delay each end
// one frame later than a whole number of ticks suggests; 30 deltas add up to
// exactly 0.5 s, 60 to 1.00000012 s, 54 to 0.900000095 s and 90 to
// 1.50000083 s.
struct TickedCase {
    const char* name;
    // Takes the fixture so note() callbacks are bound to this test's fixture and event log.
    std::function<tessera::Action*(ActionFixture&)> make;
    // The frame runUntil stops at, a few frames past the last expected event, so a late or extra
    // event would also show.
    int lastFrame;
    Events expected;
};

// Gives gtest a printable form of the parameter, the case name, when reporting a failure.
std::ostream& operator<<(std::ostream& out, const TickedCase& timeline) {
    return out << timeline.name;
}

class TickedTimeline : public ActionFixture, public ::testing::WithParamInterface<TickedCase> {};

TEST_P(TickedTimeline, HandsOverInTheFrameTheSharesGive) {
    const TickedCase& timeline = GetParam();
    // make runs once per test instance, so no action object is shared between instances.
    run(timeline.make(*this));
    runUntil(timeline.lastFrame);
    EXPECT_EQ(events, timeline.expected);
}

const TickedCase kTickedCases[] = {
    // The move takes over at 0.5 / 1.5 of the whole, which frame 31 reaches
    // exactly; the call and the move's end share the frame that reaches 1.5 s.
    {"a delay, a move and a call",
     [](ActionFixture& f) {
         return Sequence::create(DelayTime::create(0.5f), MoveBy::create(1.0f, Vec2(60.0f, 0.0f)),
                                 f.note("call"), nullptr);
     },
     95,
     {"call@91", "done@91"}},
    {"a move and a call",
     [](ActionFixture& f) {
         // Frames 2 to 61 supply 60 deltas totalling 1.00000012 s, the first sum to reach 1 s, so
         // the call and the end fall in frame 61.
         return Sequence::create(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)), f.note("call"), nullptr);
     },
     65,
     {"call@61", "done@61"}},
    {"two calls run in the first frame and the sequence ends in the second",
     [](ActionFixture& f) { return Sequence::create(f.note("A"), f.note("B"), nullptr); },
     3,
     {"A@1", "B@1", "done@2"}},
    {"a lone call is paired with an empty action",
     [](ActionFixture& f) { return Sequence::create(f.note("A"), nullptr); },
     3,
     {"A@1", "done@2"}},
    {"a quarter-second delay",
     [](ActionFixture& f) { return Sequence::create(DelayTime::create(0.25f), f.note("A"), nullptr); },
     20,
     {"A@17", "done@17"}},
    {"calls between delays",
     [](ActionFixture& f) {
         // 18 deltas fall short of 0.3 s, so A comes in frame 20; 54 deltas reach 0.900000095 s ≥
         // 0.9, so B comes in frame 55.
         return Sequence::create(DelayTime::create(0.3f), f.note("A"), DelayTime::create(0.6f), f.note("B"),
                                 nullptr);
     },
     60,
     {"A@20", "B@55", "done@55"}},
    // The whole lasts 1 + FLT_EPSILON = 1.00000012 s, which frame 61 reaches
    // exactly.
    {"a zero delay first",
     [](ActionFixture& f) {
         return Sequence::create(DelayTime::create(0.0f), MoveBy::create(1.0f, Vec2(60.0f, 0.0f)),
                                 f.note("C"), nullptr);
     },
     65,
     {"C@61", "done@61"}},
    {"a spawn of unequal durations",
     [](ActionFixture& f) {
         // Each branch reports its own end: A after 0.25 s (frame 17), M after exactly 0.5 s
         // (frame 31), B after 1 s (frame 61); the spawn ends with the longest.
         return Spawn::create(Sequence::create(DelayTime::create(0.25f), f.note("A"), nullptr),
                              Sequence::create(DelayTime::create(1.0f), f.note("B"), nullptr),
                              Sequence::create(MoveBy::create(0.5f, Vec2(30.0f, 0.0f)), f.note("M"), nullptr),
                              nullptr);
     },
     65,
     {"A@17", "M@31", "B@61", "done@61"}},
    {"a spawn with an instant action",
     [](ActionFixture& f) {
         // The instant branch runs in frame 1 while the delayed one still waits for 0.5 s, which
         // 30 deltas reach in frame 31.
         return Spawn::create(f.note("A"), Sequence::create(DelayTime::create(0.5f), f.note("B"), nullptr),
                              nullptr);
     },
     35,
     {"A@1", "B@31", "done@31"}},
    {"a spawn of one",
     [](ActionFixture& f) {
         return Spawn::create(Sequence::create(DelayTime::create(0.5f), f.note("A"), nullptr), nullptr);
     },
     35,
     {"A@31", "done@31"}},
};

// caseName turns each case name into the test-name suffix, so names must stay distinct after
// spaces and punctuation are dropped.
INSTANTIATE_TEST_SUITE_P(Actions, TickedTimeline, ::testing::ValuesIn(kTickedCases), caseName<TickedCase>);

// Timelines on frames of chosen lengths in binary fractions of a second, so
// every progress is exact and a boundary can be hit or crossed on purpose.
// The first frame's delta is not counted.
struct FramedCase {
    const char* name;
    std::function<tessera::Action*(ActionFixture&)> make;
    // One frame length in microseconds per nextFrameOf call; the first entry advances no action
    // time.
    std::vector<int> frameMicroseconds;
    // Compared with exact equality, which the binary-fraction frame lengths make possible.
    std::vector<float> xAfterEachFrame;
    Events expected;
};

std::ostream& operator<<(std::ostream& out, const FramedCase& timeline) {
    return out << timeline.name;
}

class FramedTimeline : public ActionFixture, public ::testing::WithParamInterface<FramedCase> {};

TEST_P(FramedTimeline, FinishesEachRepetitionAtItsBoundary) {
    const FramedCase& timeline = GetParam();
    run(timeline.make(*this));
    std::vector<float> xs;
    for (int microseconds : timeline.frameMicroseconds) {
        // x is read after every frame, so the boundary frame itself is checked, not only the end
        // state.
        nextFrameOf(microseconds);
        xs.push_back(node->getPositionX());
    }
    EXPECT_EQ(xs, timeline.xAfterEachFrame);
    EXPECT_EQ(events, timeline.expected);
}

// Frame lengths of 1/4, 3/4, 3/8 and 5/8 s, all exact in binary, so summed times and move progress
// carry no rounding.
constexpr int kQuarter = 250000;
constexpr int kThreeQuarters = 750000;
constexpr int kThreeEighths = 375000;
constexpr int kFiveEighths = 625000;

tessera::Action* moveEightTwice(ActionFixture&) {
    // Two 0.5 s moves of 8 points: a quarter-second frame adds 4 to x, and the whole ends at x =
    // 16 after 1 s.
    return Repeat::create(MoveBy::create(0.5f, Vec2(8.0f, 0.0f)), 2);
}

tessera::Action* lapTwice(ActionFixture& f) {
    // The sequence wraps the move so the lap call marks where each repetition ends.
    return Repeat::create(Sequence::create(MoveBy::create(0.5f, Vec2(8.0f, 0.0f)), f.note("lap"), nullptr),
                          2);
}

const FramedCase kFramedCases[] = {
    // At t = 0.5 the first repetition ends without restarting; the second
    // starts from where the first left the node once t passes 0.5.
    {"a repeat reaching its boundary exactly",
     moveEightTwice,
     {kQuarter, kQuarter, kQuarter, kQuarter, kQuarter},
     {0.0f, 4.0f, 8.0f, 12.0f, 16.0f},
     {"done@5"}},
    {"a repeat crossing its boundary in one long frame",
     moveEightTwice,
     {kQuarter, kThreeQuarters, kQuarter},
     {0.0f, 12.0f, 16.0f},
     {"done@3"}},
    {"a long frame finishing two repetitions and landing on a third boundary",
     [](ActionFixture&) { return Repeat::create(MoveBy::create(0.25f, Vec2(8.0f, 0.0f)), 4); },
     {kQuarter, kThreeQuarters, kQuarter},
     {0.0f, 24.0f, 32.0f},
     {"done@3"}},
    {"a repeated sequence calls once per lap",
     lapTwice,
     {kQuarter, kQuarter, kQuarter, kQuarter, kQuarter},
     {0.0f, 4.0f, 8.0f, 12.0f, 16.0f},
     {"lap@3", "lap@5", "done@5"}},
    {"a repeated sequence crossing its boundary in one long frame",
     lapTwice,
     {kQuarter, kThreeQuarters, kQuarter},
     {0.0f, 12.0f, 16.0f},
     {"lap@2", "lap@3", "done@3"}},
    {"an instant action repeated three times runs twice",
     [](ActionFixture& f) { return Repeat::create(f.note("A"), 3); },
     {kQuarter, kQuarter},
     {0.0f, 0.0f},
     {"A@2", "A@2", "done@2"}},
    {"an instant action repeated once never runs",
     [](ActionFixture& f) { return Repeat::create(f.note("A"), 1); },
     {kQuarter, kQuarter},
     {0.0f, 0.0f},
     {"done@1"}},
    {"an instant action repeated no times runs no times",
     [](ActionFixture& f) { return Repeat::create(f.note("A"), 0); },
     {kQuarter, kQuarter},
     {0.0f, 0.0f},
     {"done@1"}},
    // 1.125 s into the first 1 s cycle: the lap ends at 8 and the next cycle
    // goes on 0.125 s into its move in the same frame.
    {"a repeat-forever carries the overrun into the next cycle",
     [](ActionFixture& f) {
         // At 3/8 s per counted frame, t is 1.125 s in frame 4 (x = 8 + 1) and 2.25 s in frame 7
         // (x = 16 + 2), the frames that log a lap.
         return RepeatForever::create(
             Sequence::create(MoveBy::create(1.0f, Vec2(8.0f, 0.0f)), f.note("lap"), nullptr));
     },
     {kThreeEighths, kThreeEighths, kThreeEighths, kThreeEighths, kThreeEighths, kThreeEighths,
      kThreeEighths},
     {0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 15.0f, 18.0f},
     {"lap@4", "lap@7"}},
    // A frame spanning more than two cycles finishes the second cycle but
    // carries no more than one overrun into the next frame's.
    {"a repeat-forever frame longer than two cycles",
     [](ActionFixture&) { return RepeatForever::create(MoveBy::create(0.25f, Vec2(8.0f, 0.0f))); },
     {kQuarter, kFiveEighths, kQuarter},
     {0.0f, 16.0f, 24.0f},
     {}},
};

INSTANTIATE_TEST_SUITE_P(Actions, FramedTimeline, ::testing::ValuesIn(kFramedCases), caseName<FramedCase>);

using TimelineTest = ActionFixture;

TEST_F(TimelineTest, TheMoveOfADelayedSequenceStartsAtTheSplitAndEndsWithTheCall) {
    run(Sequence::create(DelayTime::create(0.5f), MoveBy::create(1.0f, Vec2(60.0f, 0.0f)), note("call"),
                         nullptr));
    // Frames 2 to 31 give 30 deltas summing to exactly 0.5 s, so the delay ends with the move at
    // progress 0.
    runUntil(31);
    EXPECT_EQ(node->getPositionX(), 0.0f) << "the move starts in frame 31 with progress 0";
    nextFrame();
    EXPECT_GT(node->getPositionX(), 0.0f);
    // 89 deltas stay below 1.5 s, so the move is not yet complete and no event has fired.
    runUntil(90);
    EXPECT_LT(node->getPositionX(), 60.0f);
    EXPECT_TRUE(events.empty());
    nextFrame();
    EXPECT_EQ(node->getPositionX(), 60.0f);
    EXPECT_EQ(events, Events({"call@91", "done@91"}));
}

TEST_F(TimelineTest, ActionsAdvanceBeforeEveryOtherPerFrameCallback) {
    std::vector<bool> visibleInCallback;
    // Scheduled with priority INT_MIN + 1 and this as its target; finding the node already hidden
    // inside it shows the Hide action stepped before it.
    director->getScheduler()->schedulePerFrame(
        [this, &visibleInCallback](float) { visibleInCallback.push_back(node->isVisible()); }, this,
        INT_MIN + 1, false);
    run(tessera::Hide::create());
    nextFrame();
    EXPECT_EQ(visibleInCallback, std::vector<bool>({false}));
    // The lambda refers to a local vector by reference, so it must be unscheduled before the test
    // returns.
    director->getScheduler()->unscheduleUpdate(this);
}

TEST_F(TimelineTest, ANodeOutsideTheSceneKeepsItsActionsPausedAndTheirTimeStill) {
    run(Sequence::create(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)), note("end"), nullptr));
    runUntil(10);
    const float xWhenRemoved = node->getPositionX();
    // The retain keeps the node alive once it leaves its parent; cleanup false leaves its actions
    // attached, only paused.
    node->retain();
    node->removeFromParentAndCleanup(false);

    // Frames 11 to 30 pass while the node is out of the scene; x must not move and that time must
    // not count.
    runUntil(30);
    EXPECT_EQ(node->getPositionX(), xWhenRemoved);
    scene->addChild(node);
    // Releases the extra reference once the scene holds the node again.
    node->release();

    // Frames 2 to 10 and 31 to 81 count: their deltas add up to 1.00000012 s.
    runUntil(80);
    EXPECT_TRUE(events.empty());
    nextFrame();
    EXPECT_EQ(events, Events({"end@81", "done@81"}));
    EXPECT_EQ(node->getPositionX(), 60.0f);
}

TEST_F(TimelineTest, AnActionRunOnANodeOutsideTheSceneStartsAtOnceAndFirstStepsAfterTheEntry) {
    tessera::Node* outside = tessera::Node::create();
    tessera::Action* action = Sequence::create(note("A"), nullptr);
    // The node has no parent; the action gets its target at once even though it will not step yet.
    run(action, outside);
    EXPECT_EQ(action->getTarget(), outside);

    runUntil(5);
    EXPECT_TRUE(events.empty());
    scene->addChild(outside);
    nextFrame();
    // The call runs in frame 6, the first frame after the node joined the scene.
    EXPECT_EQ(events, Events({"A@6"}));
}

}  // namespace
