/*
 * Checks tessera's interval actions against a node's visible state. It covers clones playing like
 * their originals, reverses undoing their actions, and moves, jumps, rotations, scales, blinks and
 * fades landing on exact values at chosen times. Most tests drive an action by hand through
 * playTo, which starts it on a target and jumps straight to a fraction t of its duration. The rest
 * run actions through the fixture's node, events and runUntil. NodeState captures every property
 * an action here can change, and expectNear compares two captures field by field.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Blink.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/Hide.h"
#include "tessera/2d/JumpBy.h"
#include "tessera/2d/JumpTo.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/MoveTo.h"
#include "tessera/2d/Repeat.h"
#include "tessera/2d/RepeatForever.h"
#include "tessera/2d/RotateBy.h"
#include "tessera/2d/ScaleTo.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Show.h"
#include "tessera/2d/Spawn.h"

namespace {

using tessera::Action;
using tessera::Node;
using tessera::Vec2;
using testing_support::ActionFixture;
using testing_support::StdoutCapture;

// What the actions change on a node.
struct NodeState {
    // Rotation is captured both as the two skew angles and as x and y of the 3-D rotation, so one
    // capture covers both kinds of RotateBy.
    float x, y, rotationSkewX, rotationSkewY, rotationX, rotationY, scaleX, scaleY, scaleZ;
    bool visible;
    int opacity;

    static NodeState of(Node* node) {
        const tmVec3 rotation = node->getRotation3D();
        return {node->getPositionX(),     node->getPositionY(), node->getRotationSkewX(),
                node->getRotationSkewY(), rotation.x,           rotation.y,
                node->getScaleX(),        node->getScaleY(),    node->getScaleZ(),
                node->isVisible(),        node->getOpacity()};
    }
};

// Every field gets its own expectation, so one mismatch does not hide the others; floats are
// compared within a few ULPs, while visibility and opacity must match exactly.
void expectNear(const NodeState& actual, const NodeState& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.rotationSkewX, expected.rotationSkewX);
    EXPECT_FLOAT_EQ(actual.rotationSkewY, expected.rotationSkewY);
    EXPECT_FLOAT_EQ(actual.rotationX, expected.rotationX);
    EXPECT_FLOAT_EQ(actual.rotationY, expected.rotationY);
    EXPECT_FLOAT_EQ(actual.scaleX, expected.scaleX);
    EXPECT_FLOAT_EQ(actual.scaleY, expected.scaleY);
    EXPECT_FLOAT_EQ(actual.scaleZ, expected.scaleZ);
    EXPECT_EQ(actual.visible, expected.visible);
    EXPECT_EQ(actual.opacity, expected.opacity);
}

// A node away from every default, so that actions have something to start from.
Node* makeShiftedNode() {
    // The worked values in the tests below start from these: position (10, 20), rotation 30, scale
    // 1.5 and opacity 128.
    Node* node = Node::create();
    node->setPosition(10.0f, 20.0f);
    node->setRotation(30.0f);
    node->setScale(1.5f);
    node->setOpacity(128);
    return node;
}

// update takes a fraction of the duration, not seconds, so t = 0.7 means 70 % of the way through
// both a 1 s action and a 0.4 + 0.6 s sequence. The action must be started first because actions
// such as MoveTo and JumpTo read the target when they start.
void playTo(Action* action, Node* target, float t) {
    action->startWithTarget(target);
    action->update(t);
}

using ActionFactory = std::function<Action*()>;

// Pairs an action factory with a label for SCOPED_TRACE, so a failure inside a table loop names
// its action.
struct NamedFactory {
    const char* name;
    ActionFactory make;
};

using IntervalActionTest = ActionFixture;

TEST_F(IntervalActionTest, AClonePlaysLikeItsOriginal) {
    const NamedFactory factories[] = {
        {"MoveBy", [] { return tessera::MoveBy::create(1.0f, Vec2(40.0f, -20.0f)); }},
        {"MoveTo", [] { return tessera::MoveTo::create(1.0f, Vec2(40.0f, -20.0f)); }},
        {"JumpBy", [] { return tessera::JumpBy::create(1.0f, Vec2(40.0f, 0.0f), 12.0f, 3); }},
        {"JumpTo", [] { return tessera::JumpTo::create(1.0f, Vec2(40.0f, 0.0f), 12.0f, 3); }},
        {"RotateBy", [] { return tessera::RotateBy::create(1.0f, 90.0f); }},
        {"RotateBy with two angles", [] { return tessera::RotateBy::create(1.0f, 90.0f, 45.0f); }},
        {"RotateBy in 3-D",
         [] {
             return tessera::RotateBy::create(1.0f, tmVec3{10.0f, 20.0f, 30.0f});
         }},
        {"ScaleTo", [] { return tessera::ScaleTo::create(1.0f, 3.0f); }},
        {"Blink", [] { return tessera::Blink::create(1.0f, 3); }},
        {"FadeIn", [] { return tessera::FadeIn::create(1.0f); }},
        {"FadeOut", [] { return tessera::FadeOut::create(1.0f); }},
        {"Hide", [] { return tessera::Hide::create(); }},
        {"Sequence",
         [] {
             return tessera::Sequence::create(tessera::MoveBy::create(0.4f, Vec2(10.0f, 0.0f)),
                                              tessera::ScaleTo::create(0.6f, 2.0f), nullptr);
         }},
        {"Spawn",
         [] {
             return tessera::Spawn::create(tessera::MoveBy::create(0.4f, Vec2(10.0f, 0.0f)),
                                           tessera::ScaleTo::create(0.6f, 2.0f), nullptr);
         }},
        {"Repeat",
         [] { return tessera::Repeat::create(tessera::MoveBy::create(0.25f, Vec2(10.0f, 0.0f)), 3); }},
    };
    for (const NamedFactory& factory : factories) {
        SCOPED_TRACE(factory.name);
        // A fresh action is built for each case, so no state carries over between entries.
        Action* original = factory.make();
        Action* clone = original->clone();
        // A clone must be a distinct object that has no target yet. Both are then played to 0.7 on
        // equal shifted nodes; for Sequence this lands inside the ScaleTo, after the 0.4 of
        // MoveBy.
        ASSERT_NE(clone, original);
        EXPECT_EQ(clone->getTarget(), nullptr) << "a clone is not started";
        Node* played = makeShiftedNode();
        Node* clonePlayed = makeShiftedNode();
        playTo(original, played, 0.7f);
        playTo(clone, clonePlayed, 0.7f);
        expectNear(NodeState::of(clonePlayed), NodeState::of(played));
    }
}

TEST_F(IntervalActionTest, AReverseUndoesItsAction) {
    const NamedFactory factories[] = {
        {"MoveBy", [] { return tessera::MoveBy::create(1.0f, Vec2(40.0f, -20.0f)); }},
        {"JumpBy", [] { return tessera::JumpBy::create(1.0f, Vec2(40.0f, 8.0f), 12.0f, 3); }},
        {"RotateBy", [] { return tessera::RotateBy::create(1.0f, 90.0f); }},
        {"RotateBy with two angles", [] { return tessera::RotateBy::create(1.0f, 90.0f, 45.0f); }},
        {"RotateBy in 3-D",
         [] {
             return tessera::RotateBy::create(1.0f, tmVec3{10.0f, 20.0f, 30.0f});
         }},
        {"Show", [] { return tessera::Show::create(); }},
        {"Hide", [] { return tessera::Hide::create(); }},
        {"Sequence",
         [] {
             return tessera::Sequence::create(tessera::MoveBy::create(0.4f, Vec2(10.0f, 0.0f)),
                                              tessera::RotateBy::create(0.6f, 20.0f), nullptr);
         }},
        {"Spawn",
         [] {
             return tessera::Spawn::create(tessera::MoveBy::create(0.4f, Vec2(10.0f, 0.0f)),
                                           tessera::RotateBy::create(0.6f, 20.0f), nullptr);
         }},
        {"Repeat",
         [] { return tessera::Repeat::create(tessera::MoveBy::create(0.25f, Vec2(10.0f, 0.0f)), 3); }},
    };
    for (const NamedFactory& factory : factories) {
        SCOPED_TRACE(factory.name);
        // The action is played to its end and stopped. Its reverse then starts from wherever the
        // action left the node and must bring the node back to the before capture.
        Node* target = makeShiftedNode();
        const NodeState before = NodeState::of(target);
        Action* action = factory.make();
        playTo(action, target, 1.0f);
        action->stop();
        Action* reverse = action->reverse();
        playTo(reverse, target, 1.0f);
        reverse->stop();
        NodeState after = NodeState::of(target);
        // Show and Hide undo each other only from the other state.
        after.visible = before.visible;
        expectNear(after, before);
    }
}

TEST_F(IntervalActionTest, ActionsThatCannotBeReversedGiveNullAndSoDoTheirComposites) {
    auto* jumpTo = tessera::JumpTo::create(1.0f, Vec2(1.0f, 1.0f), 1.0f, 1);
    auto* scaleTo = tessera::ScaleTo::create(1.0f, 2.0f);
    auto* move = tessera::MoveBy::create(1.0f, Vec2(1.0f, 1.0f));
    EXPECT_EQ(jumpTo->reverse(), nullptr);
    EXPECT_EQ(scaleTo->reverse(), nullptr);
    // A single irreversible member is enough to make a Sequence, Spawn, Repeat or RepeatForever
    // give null, whatever its position in the list.
    EXPECT_EQ(tessera::Sequence::create(move, scaleTo, nullptr)->reverse(), nullptr);
    EXPECT_EQ(tessera::Sequence::create(jumpTo, move, nullptr)->reverse(), nullptr);
    EXPECT_EQ(tessera::Spawn::create(move, scaleTo, nullptr)->reverse(), nullptr);
    EXPECT_EQ(tessera::Repeat::create(scaleTo, 2)->reverse(), nullptr);
    EXPECT_EQ(tessera::RepeatForever::create(scaleTo)->reverse(), nullptr);
    // A list whose first entry is null gives no composite at all.
    EXPECT_EQ(tessera::Sequence::create(nullptr, move, nullptr), nullptr);
    EXPECT_EQ(tessera::Spawn::create(nullptr, move, nullptr), nullptr);
}

TEST_F(IntervalActionTest, AListWithANullBeforeItsEndGivesNullAndSaysWhichAction) {
    auto* move = tessera::MoveBy::create(1.0f, Vec2(1.0f, 1.0f));
    auto* hide = tessera::Hide::create();
    // The ScaleTo's reverse is null, which puts a null in the middle of the lists below.
    tessera::FiniteTimeAction* unsupported = tessera::ScaleTo::create(1.0f, 2.0f)->reverse();

    StdoutCapture capture;
    EXPECT_EQ(tessera::Sequence::create(move, unsupported, hide, nullptr), nullptr);
    EXPECT_EQ(tessera::Spawn::create(move, hide, unsupported, nullptr), nullptr);
    const std::string log = capture.finish();
    // Positions are counted from 1: unsupported is the second entry of the Sequence and the third
    // of the Spawn.
    EXPECT_NE(log.find("Sequence::create: action 2 of the list is null"), std::string::npos) << log;
    EXPECT_NE(log.find("Spawn::create: action 3 of the list is null"), std::string::npos) << log;

    // The null that ends a list is no fault.
    tessera::Sequence* sequence = tessera::Sequence::create(move, hide, move->clone(), nullptr);
    ASSERT_NE(sequence, nullptr);
    // Durations add up: 1 for the move, 0 for Hide and 1 for the clone give 2.
    EXPECT_FLOAT_EQ(sequence->getDuration(), 2.0f);
}

TEST_F(IntervalActionTest, MoveToGoesToItsEndAndReversesOverTheDistanceFoundAtItsStart) {
    Node* target = makeShiftedNode();
    auto* move = tessera::MoveTo::create(1.0f, Vec2(30.0f, 40.0f));
    // A reverse made before the move has ever started has no distance yet, so playing it leaves
    // the node at (10, 20).
    playTo(move->reverse(), target, 1.0f);
    EXPECT_EQ(target->getPosition().x, 10.0f) << "never started: no distance yet";
    EXPECT_EQ(target->getPosition().y, 20.0f);

    // Halfway from (10, 20) to (30, 40) is (20, 30).
    playTo(move, target, 0.5f);
    EXPECT_EQ(target->getPosition().x, 20.0f);
    EXPECT_EQ(target->getPosition().y, 30.0f);
    // After update(1) the node sits at (30, 40). A reverse made now covers the (20, 20) found at
    // start, bringing the node back to (10, 20).
    move->update(1.0f);
    playTo(move->reverse(), target, 1.0f);
    EXPECT_EQ(target->getPosition().x, 10.0f);
    EXPECT_EQ(target->getPosition().y, 20.0f);
}

TEST_F(IntervalActionTest, MovesRunningTogetherAddUp) {
    // Both moves run on the same node at once. Each adds its own displacement rather than setting
    // an absolute position, so the end point is their sum, (100, 50).
    node->runAction(tessera::MoveBy::create(1.0f, Vec2(100.0f, 0.0f)));
    node->runAction(tessera::MoveBy::create(1.0f, Vec2(0.0f, 50.0f)));
    runUntil(61);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 50.0f);
}

TEST_F(IntervalActionTest, AJumpHopsAboveTheStraightPath) {
    struct Case {
        float t;
        float x;
        float y;
    };
    // Height 20, one jump, 100 to the right: a parabola whose top is 20 above
    // the path at t = 0.5.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f}, {0.25f, 25.0f, 15.0f}, {0.5f, 50.0f, 20.0f}, {1.0f, 100.0f, 0.0f}};
    // The target starts at the origin, so its positions equal the jump's offsets.
    Node* target = Node::create();
    auto* jump = tessera::JumpBy::create(1.0f, Vec2(100.0f, 0.0f), 20.0f, 1);
    jump->startWithTarget(target);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.t);
        // At t = 0.25 x has gone a quarter of 100 and the single hop is three quarters of its
        // height above the line, 15. At t = 1 it lands back on the line.
        jump->update(test.t);
        EXPECT_EQ(target->getPositionX(), test.x);
        EXPECT_EQ(target->getPositionY(), test.y);
    }
}

TEST_F(IntervalActionTest, AJumpToTurnsItsEndIntoADistanceWhenItStarts) {
    Node* target = Node::create();
    target->setPosition(10.0f, 0.0f);
    // At start, JumpTo turns x = 10 → 50 into a distance of 40, so t = 0.25 gives x = 10 + 10 =
    // 20. With two hops the first spans t 0 to 0.5 and reaches its height of 10 at 0.25.
    playTo(tessera::JumpTo::create(1.0f, Vec2(50.0f, 0.0f), 10.0f, 2), target, 0.25f);
    EXPECT_EQ(target->getPositionX(), 20.0f);
    EXPECT_EQ(target->getPositionY(), 10.0f) << "the top of the first of two hops";
}

// Each repetition jumps from where the last one landed. Three times 0.3 s
// lasts 0.900000036 s, which 54 counted deltas (0.900000095 s) reach.
TEST_F(IntervalActionTest, ARepeatedJumpEndsThreeDistancesAway) {
    // Each jump covers 30 to the right in 0.3 s, so three give 90; each landing puts y back at 0.
    run(tessera::Repeat::create(tessera::JumpBy::create(0.3f, Vec2(30.0f, 0.0f), 10.0f, 1), 3));
    runUntil(60);
    EXPECT_EQ(events, std::vector<std::string>({"done@55"}));
    EXPECT_EQ(node->getPositionX(), 90.0f);
    EXPECT_EQ(node->getPositionY(), 0.0f);
}

TEST_F(IntervalActionTest, ANegativeCountIsLoggedAndCountsAsNone) {
    StdoutCapture capture;
    auto* jump = tessera::JumpBy::create(1.0f, Vec2(40.0f, 0.0f), 10.0f, -2);
    auto* blink = tessera::Blink::create(1.0f, -3);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("negative jump count (-2)"), std::string::npos) << log;
    EXPECT_NE(log.find("negative blink count (-3)"), std::string::npos) << log;

    Node* target = Node::create();
    // With no hops the jump is a plain move: half of 40 is 20, and y stays 0.
    playTo(jump, target, 0.5f);
    EXPECT_EQ(target->getPositionX(), 20.0f) << "a straight move";
    EXPECT_EQ(target->getPositionY(), 0.0f);
    playTo(blink, target, 0.75f);
    EXPECT_FALSE(target->isVisible()) << "no blinks: hidden throughout";
    // stop restores the visibility the blink found at its start.
    blink->stop();
    EXPECT_TRUE(target->isVisible());
}

TEST_F(IntervalActionTest, RotationsAndScalesMoveFromTheNodesOwnStart) {
    Node* target = makeShiftedNode();
    // Rotation 30 plus half of 90 gives 75 on both skew angles.
    playTo(tessera::RotateBy::create(1.0f, 90.0f), target, 0.5f);
    EXPECT_EQ(target->getRotationSkewX(), 75.0f);
    EXPECT_EQ(target->getRotationSkewY(), 75.0f);

    // The 3-D rotation starts from (0, 0, 75), left by the step above, so halfway gives (5, 10, 75
    // + 15).
    playTo(tessera::RotateBy::create(1.0f, tmVec3{10.0f, 20.0f, 30.0f}), target, 0.5f);
    const tmVec3 rotation = target->getRotation3D();
    EXPECT_EQ(rotation.x, 5.0f);
    EXPECT_EQ(rotation.y, 10.0f);
    EXPECT_EQ(rotation.z, 90.0f);

    // Each axis moves from 1.5 toward 3: 1.5 + 0.5 × 1.5 = 2.25.
    playTo(tessera::ScaleTo::create(1.0f, 3.0f), target, 0.5f);
    EXPECT_EQ(target->getScaleX(), 2.25f);
    EXPECT_EQ(target->getScaleY(), 2.25f);
    EXPECT_EQ(target->getScaleZ(), 2.25f);
}

TEST_F(IntervalActionTest, ABlinkHidesInTheFirstHalfOfEachBlinkAndRestoresTheVisibilityItFound) {
    struct Case {
        float t;
        bool visible;
    };
    // Five blinks in 1 s: slices of 0.2.
    const Case cases[] = {{0.0f, false},  {0.05f, false}, {0.1f, false},  {0.15f, true},
                          {0.25f, false}, {0.35f, true},  {0.85f, false}, {0.95f, true}};
    // The same timeline runs from a visible and from a hidden node. The expected visibilities do
    // not depend on the start; only what stop restores does. t = 0.1 is exactly half of the first
    // 0.2 slice and is still hidden, 0.15 is past that half, and 0.25 is 0.05 into the second
    // slice.
    for (bool visibleBefore : {true, false}) {
        SCOPED_TRACE(visibleBefore);
        Node* target = Node::create();
        target->setVisible(visibleBefore);
        auto* blink = tessera::Blink::create(1.0f, 5);
        blink->startWithTarget(target);
        for (const Case& test : cases) {
            SCOPED_TRACE(test.t);
            blink->update(test.t);
            EXPECT_EQ(target->isVisible(), test.visible);
        }
        blink->stop();
        EXPECT_EQ(target->isVisible(), visibleBefore);
    }
}

// A repeat stops its finished inner action and stops it again when it is
// stopped itself.
TEST_F(IntervalActionTest, ARepeatedBlinkEndsWithTheVisibilityItFound) {
    // Each blink lasts 0.25 s and the repeat plays it twice, 0.5 s in all; the node must end
    // visible despite the blinks in between.
    run(tessera::Repeat::create(tessera::Blink::create(0.25f, 2), 2));
    runUntil(35);
    EXPECT_EQ(events, std::vector<std::string>({"done@31"}));
    EXPECT_TRUE(node->isVisible());
}

TEST_F(IntervalActionTest, FadesTruncateTowardZeroAndGoToTheirOwnEnd) {
    Node* target = Node::create();
    target->setOpacity(0);
    // Halfway from 0 to 255 is 127.5, which is stored as 127.
    playTo(tessera::FadeIn::create(1.0f), target, 0.5f);
    EXPECT_EQ(target->getOpacity(), 127) << "127.5 truncated";

    target->setOpacity(128);
    playTo(tessera::FadeOut::create(1.0f), target, 1.0f);
    EXPECT_EQ(target->getOpacity(), 0);
    // A FadeIn created on its own runs to 255 at t = 1, whatever opacity the node had before the
    // fade-out.
    playTo(tessera::FadeIn::create(1.0f), target, 1.0f);
    EXPECT_EQ(target->getOpacity(), 255) << "a fade-in made on its own knows nothing of the 128";
}

TEST_F(IntervalActionTest, AFadesReverseGoesBackToWhereTheFadeStartedEvenAfterTheFadeIsGone) {
    struct Case {
        const char* name;
        std::function<tessera::FadeTo*()> make;
    };
    const Case cases[] = {
        {"fade-out", [] { return tessera::FadeOut::create(1.0f); }},
        {"fade-in", [] { return tessera::FadeIn::create(1.0f); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node* target = Node::create();
        // The node is retained so it survives drainPool; it is released at the end of each pass.
        target->retain();
        target->setOpacity(128);
        tessera::FadeTo* fade = test.make();
        playTo(fade, target, 1.0f);
        fade->stop();
        Action* back = fade->reverse();
        // This retain keeps the reverse alive across the drain, and the release after playing
        // balances it.
        back->retain();
        drainPool();  // the reverse is now the fade's only owner

        // Played to its end, the reverse returns to 128, the opacity the fade found when it
        // started.
        playTo(back, target, 1.0f);
        EXPECT_EQ(target->getOpacity(), 128);
        back->release();
        target->release();
    }
}

TEST_F(IntervalActionTest, ACallFunctionsReverseAndCloneCallTheSameCallable) {
    std::vector<Node*> calls;
    // The lambda records every target it receives, so three equal entries show that the original,
    // its reverse and its clone all reached the same callable.
    auto* call = tessera::CallFuncN::create([&calls](Node* target) { calls.push_back(target); });
    Node* target = Node::create();
    for (Action* action : {static_cast<Action*>(call), static_cast<Action*>(call->reverse()),
                           static_cast<Action*>(call->clone())}) {
        action->startWithTarget(target);
        // A zero step is enough to run the call once and finish the action.
        action->step(0.0f);
        EXPECT_TRUE(action->isDone());
    }
    EXPECT_EQ(calls, std::vector<Node*>({target, target, target}));
}

TEST_F(IntervalActionTest, ARepeatForeverIsNeverDoneAndTheDescriptionNamesTheTag) {
    auto* forever = tessera::RepeatForever::create(tessera::DelayTime::create(0.1f));
    forever->startWithTarget(node);
    forever->step(0.0f);
    // A 10 s step is far past the 0.1 s delay, yet the wrapper still reports that it is not done.
    forever->step(10.0f);
    EXPECT_FALSE(forever->isDone());
    // No tag was set, so the description shows -1.
    EXPECT_EQ(forever->description(), "<Action | Tag = -1");
}

}  // namespace
