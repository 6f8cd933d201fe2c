/*
 * Tests the director's action manager through ActionFixture: the references its records hold on
 * nodes and actions, and what its per-frame walk does when actions stop, pause, remove or add
 * actions, or remove nodes, in the middle of the walk. StepCounter is a 60-second interval that
 * counts its steps, so it stays running for every timeline here. RemovalFixture adds JournalNode
 * nodes that log their lifecycle calls, and PlacedNode builds nodes at chosen addresses. Several
 * tests drain the pool first so that reference counts show only real owners.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "JournalNode.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/ActionInterval.h"
#include "tessera/2d/ActionManager.h"
#include "tessera/2d/Blink.h"
#include "tessera/2d/CallFunc.h"
#include "tessera/2d/CallFuncN.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/Hide.h"
#include "tessera/2d/MoveBy.h"
#include "tessera/2d/Sequence.h"
#include "tessera/foundation/Director.h"

namespace {

using tessera::CallFuncN;
using tessera::MoveBy;
using tessera::Node;
using tessera::Sequence;
using tessera::Vec2;
using testing_support::ActionFixture;
using testing_support::Journal;
using testing_support::JournalNode;
using Events = std::vector<std::string>;

// A long action that counts its steps.
class StepCounter : public tessera::ActionInterval {
public:
    static StepCounter* create() { return autoreleased(new StepCounter()); }

    // Copies and reversals are new counters, starting again from zero steps.
    StepCounter* clone() const override { return create(); }
    StepCounter* reverse() override { return create(); }

    void step(float dt) override {
        ++steps;
        ActionInterval::step(dt);
    }

    int steps = 0;

private:
    // 60 seconds is far longer than the 61 frames (about one second) that any test here runs.
    StepCounter() : ActionInterval(60.0f) {}
};

tessera::ActionManager* actionManager() {
    return tessera::Director::getInstance()->getActionManager();
}

using ManagerTest = ActionFixture;

TEST_F(ManagerTest, AHiddenNodeLosesItsRecordOnceTheHideIsDone) {
    // The count with only the scene holding the node; each comparison below is made against it.
    const unsigned int unheld = node->getReferenceCount();
    node->runAction(tessera::Hide::create());
    EXPECT_EQ(node->getReferenceCount(), unheld + 1) << "the record retains its target";
    EXPECT_TRUE(node->isVisible());

    nextFrame();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getReferenceCount(), unheld);
}

// The jog of the soccer stage: the callable stops every action of its own
// node, and the call after it in the same sequence still runs.
TEST_F(ManagerTest, AnActionThatStopsItsOwnTargetFinishesItsStep) {
    const unsigned int unheld = node->getReferenceCount();
    node->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    node->runAction(Sequence::create(CallFuncN::create([](Node* target) { target->stopAllActions(); }),
                                     note("counter"), nullptr));
    // Drained so the sequence and the move are held only by the manager.
    drainPool();

    nextFrame();
    EXPECT_EQ(events, Events({"counter@1"}));
    EXPECT_EQ(node->getReferenceCount(), unheld) << "the emptied record goes at the end of its walk";
    runUntil(3);
    // The move was removed during frame 1 before it counted any time, so the node never moves.
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(events, Events({"counter@1"})) << "removed actions are not stopped";
}

// The new action lands in the slot the walk has already passed, so it first
// steps in the next frame; the record stays for it.
TEST_F(ManagerTest, AnActionThatStopsItsTargetAndRunsANewOneKeepsTheRecord) {
    const unsigned int unheld = node->getReferenceCount();
    node->runAction(CallFuncN::create([](Node* target) {
        target->stopAllActions();
        target->runAction(tessera::Hide::create());
    }));
    drainPool();

    nextFrame();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getReferenceCount(), unheld + 1);
    nextFrame();
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getReferenceCount(), unheld);
}

TEST_F(ManagerTest, AnActionAlreadyRunningIsRefusedUntilItIsRemoved) {
    StepCounter* counter = StepCounter::create();
    // Retained so the counter survives stopAllActions and can run again on the other node.
    counter->retain();
    node->runAction(counter);
    Node* other = Node::create();
    scene->addChild(other);

    testing_support::StdoutCapture capture;
    // Both of these are refused: the counter is already running on node.
    node->runAction(counter);
    other->runAction(counter);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("refusing an action that is already running"), std::string::npos) << log;
    nextFrame();
    nextFrame();
    // Two steps after two frames shows that the refused runs did not add it a second time.
    EXPECT_EQ(counter->steps, 2) << "stepped once a frame";
    EXPECT_EQ(counter->getTarget(), node);

    node->stopAllActions();
    other->runAction(counter);
    nextFrame();
    EXPECT_EQ(counter->steps, 3);
    EXPECT_EQ(counter->getTarget(), other);
    counter->release();
}

TEST_F(ManagerTest, RemovingActionsDuringTheWalkNeitherSkipsNorRepeatsOne) {
    struct Case {
        const char* name;
        bool removeEarlier;
        bool removeItself;
        bool removeLater;
        int earlierSteps;
        int laterSteps;
    };
    // Steps after two frames of (earlier, remover, later) on one node.
    const Case cases[] = {
        {"an earlier action", true, false, false, 1, 2},
        {"itself", false, true, false, 2, 2},
        {"a later action", false, false, true, 2, 0},
        {"all three", true, true, true, 1, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Node* target = Node::create();
        scene->addChild(target);
        StepCounter* earlier = StepCounter::create();
        StepCounter* later = StepCounter::create();
        earlier->retain();
        later->retain();
        // Declared before assignment so the lambda can capture its own action by reference.
        tessera::Action* remover = nullptr;
        remover = tessera::CallFunc::create([&] {
            if (test.removeEarlier) {
                actionManager()->removeAction(earlier);
            }
            if (test.removeItself) {
                actionManager()->removeAction(remover);
            }
            if (test.removeLater) {
                actionManager()->removeAction(later);
            }
        });

        target->runAction(earlier);
        target->runAction(remover);
        target->runAction(later);
        drainPool();
        nextFrame();
        nextFrame();
        EXPECT_EQ(earlier->steps, test.earlierSteps);
        EXPECT_EQ(later->steps, test.laterSteps);

        // Cleanup drops whatever actions are left on this case's node before the next case starts.
        target->removeFromParentAndCleanup(true);
        earlier->release();
        later->release();
    }
}

TEST_F(ManagerTest, ActionsAddedDuringTheWalkStepInThisFrameUnlessTheirRecordWasPassed) {
    Node* passed = Node::create();
    Node* current = Node::create();
    Node* fresh = Node::create();
    for (Node* each : {passed, current, fresh}) {
        scene->addChild(each);
    }
    passed->runAction(StepCounter::create());
    current->runAction(CallFuncN::create([&](Node* self) {
        passed->runAction(note("on the passed record"));
        self->runAction(note("on the current record"));
        fresh->runAction(note("on a new record"));
    }));

    nextFrame();
    // The passed record is not visited again this frame, so its new action first runs in frame 2.
    EXPECT_EQ(events, Events({"on the current record@1", "on a new record@1"}));
    nextFrame();
    EXPECT_EQ(events, Events({"on the current record@1", "on a new record@1", "on the passed record@2"}));
}

TEST_F(ManagerTest, StoppingAllActionsDoesNotStopThemSoABlinkKeepsItsVisibility) {
    Node* finishing = Node::create();
    scene->addChild(finishing);
    finishing->runAction(tessera::Blink::create(1.0f, 5));
    // Both blinks last one second; frame 61 counts 60 ticks of 1/60 s, so by then finishing has
    // ended.
    node->runAction(tessera::Blink::create(1.0f, 5));

    nextFrame();
    EXPECT_FALSE(node->isVisible()) << "hidden in the first half of each blink";
    node->stopAllActions();
    runUntil(61);
    EXPECT_FALSE(node->isVisible());
    EXPECT_TRUE(finishing->isVisible()) << "a blink that ends gives back the visibility it found";
}

TEST_F(ManagerTest, PausingATargetWithoutActionsIsNotRemembered) {
    // Pausing a node with no actions leaves nothing paused, so A still runs in frame 1.
    actionManager()->pauseTarget(node);
    node->runAction(note("A"));
    nextFrame();
    EXPECT_EQ(events, Events({"A@1"}));

    node->runAction(StepCounter::create());
    // This time a record exists, so the pause holds and B waits until the resume; B then runs in
    // frame 3.
    actionManager()->pauseTarget(node);
    node->runAction(note("B"));
    nextFrame();
    EXPECT_TRUE(events.size() == 1) << "a paused record keeps its flag when an action is added";
    actionManager()->resumeTarget(node);
    nextFrame();
    EXPECT_EQ(events, Events({"A@1", "B@3"}));
}

class RemovalFixture : public ActionFixture {
protected:
    JournalNode* addJournalNode(const std::string& name) {
        JournalNode* added = JournalNode::create(name, &journal);
        scene->addChild(added);
        return added;
    }

    tessera::CallFunc* journalNote(const std::string& entry) {
        return tessera::CallFunc::create([this, entry] { journal.calls.push_back(entry); });
    }

    Journal journal;
};

TEST_F(RemovalFixture, ANodeRemovedWithCleanupBetweenFramesGoesWithItsActions) {
    JournalNode* removed = addJournalNode("node");
    removed->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    removed->runAction(Sequence::create(tessera::DelayTime::create(0.1f), journalNote("late call"), nullptr));
    nextFrame();
    // Drained so the removal below leaves no owner besides the action manager, which then lets go.
    drainPool();

    removed->removeFromParentAndCleanup(true);
    EXPECT_EQ(journal.calls.back(), "node.destroyed");
    // The delayed call would come at 0.1 s, about frame 7, but it was dropped with the node.
    runUntil(10);
    EXPECT_EQ(journal.calls.back(), "node.destroyed");
}

TEST_F(RemovalFixture, ANodeRemovingItselfWithCleanupLivesUntilItsWalkEnds) {
    JournalNode* removed = addJournalNode("node");
    removed->runAction(
        Sequence::create(CallFuncN::create([](Node* self) { self->removeFromParentAndCleanup(true); }),
                         journalNote("call after the removal"), nullptr));
    removed->runAction(StepCounter::create());
    drainPool();

    nextFrame();
    // Only the last four entries are checked, since earlier lifecycle entries come from adding the
    // node.
    const std::vector<std::string> tail(journal.calls.end() - 4, journal.calls.end());
    EXPECT_EQ(tail, std::vector<std::string>(
                        {"node.onExit", "node.cleanup", "call after the removal", "node.destroyed"}))
        << "the record keeps the node until its walk ends";
}

TEST_F(RemovalFixture, AnActionRemovingOtherNodesWithCleanupSparesTheWalk) {
    JournalNode* before = addJournalNode("before");
    JournalNode* remover = addJournalNode("remover");
    JournalNode* after = addJournalNode("after");
    before->runAction(StepCounter::create());
    remover->runAction(CallFuncN::create([&](Node*) {
        before->removeFromParentAndCleanup(true);
        after->removeFromParentAndCleanup(true);
    }));
    after->runAction(journalNote("after stepped"));
    drainPool();

    nextFrame();
    // after is removed before the walk reaches its record, so its action never steps.
    EXPECT_EQ(std::count(journal.calls.begin(), journal.calls.end(), "after stepped"), 0);
    EXPECT_NE(std::find(journal.calls.begin(), journal.calls.end(), "before.destroyed"), journal.calls.end());
    EXPECT_NE(std::find(journal.calls.begin(), journal.calls.end(), "after.destroyed"), journal.calls.end());
}

TEST_F(ManagerTest, AnotherActionManagerStartsEmptyAndTheOldOneDropsTheNodesActions) {
    auto* other = new tessera::ActionManager();
    const unsigned int unheld = node->getReferenceCount();
    node->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));

    node->setActionManager(other);
    EXPECT_EQ(node->getReferenceCount(), unheld) << "the old manager let go of the node";
    node->runAction(MoveBy::create(1.0f, Vec2(0.0f, 60.0f)));
    nextFrame();
    // The first update counts no time; 0.5 s of a 1 s move of 60 then gives y = 30.
    other->update(0.0f);
    other->update(0.5f);
    // x stays 0 because the old manager dropped the first move when the node changed managers.
    EXPECT_EQ(node->getPosition().x, 0.0f);
    EXPECT_EQ(node->getPosition().y, 30.0f);

    node->setActionManager(actionManager());
    EXPECT_EQ(node->getReferenceCount(), unheld);
    other->release();
}

TEST_F(ManagerTest, ReleasingAManagerReleasesItsTargetsAndActions) {
    auto* manager = new tessera::ActionManager();
    const unsigned int unheld = node->getReferenceCount();
    tessera::Action* blink = tessera::Blink::create(1.0f, 5);
    blink->retain();
    manager->addAction(blink, node, false);
    // A zero-time first step already hides the node, as a blink does in the first half of each
    // blink.
    manager->update(0.0f);
    EXPECT_FALSE(node->isVisible());

    drainPool();
    manager->release();
    EXPECT_EQ(node->getReferenceCount(), unheld);
    // 1 is the retain above: the manager's reference went when it was released.
    EXPECT_EQ(blink->getReferenceCount(), 1u);
    EXPECT_FALSE(node->isVisible()) << "released, not stopped";
    blink->release();
}

// Two nodes whose addresses differ only above their low 32 bits: a table
// keyed on four bytes of the address would take one for the other.
class PlacedNode : public Node {
public:
    static PlacedNode* createAt(void* where) {
        // Placement new into memory the test maps itself; the no-op operator delete leaves freeing
        // to munmap.
        auto* node = new (where) PlacedNode();
        node->autorelease();
        return node;
    }
    static void operator delete(void*) {}

private:
    PlacedNode() = default;
};

TEST_F(ManagerTest, TargetsAreKeyedOnTheirWholeAddress) {
    constexpr uintptr_t kBase = 0x500000000000;
    // The second page lies exactly 4 GiB above the first, so the two addresses share their low 32
    // bits.
    constexpr uintptr_t kFourGiB = uintptr_t{1} << 32;
    constexpr size_t kLength = 4096;
    void* low = mmap(reinterpret_cast<void*>(kBase), kLength, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    void* high = mmap(reinterpret_cast<void*>(kBase + kFourGiB), kLength, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    if (low != reinterpret_cast<void*>(kBase) || high != reinterpret_cast<void*>(kBase + kFourGiB)) {
        GTEST_SKIP() << "the two addresses are not free";
    }
    static_assert(sizeof(PlacedNode) <= kLength);

    PlacedNode* first = PlacedNode::createAt(low);
    PlacedNode* second = PlacedNode::createAt(high);
    scene->addChild(first);
    scene->addChild(second);
    first->runAction(MoveBy::create(1.0f, Vec2(60.0f, 0.0f)));
    second->runAction(MoveBy::create(1.0f, Vec2(0.0f, 60.0f)));
    // If records were keyed on the low 32 bits, stopping second would also stop first's move.
    second->stopAllActions();
    runUntil(61);

    // 61 frames count a full second, so first's move ends at 60 while second has not moved.
    EXPECT_EQ(first->getPosition().x, 60.0f);
    EXPECT_EQ(second->getPosition().y, 0.0f);
    first->removeFromParentAndCleanup(true);
    second->removeFromParentAndCleanup(true);
    munmap(low, kLength);
    munmap(high, kLength);
}

}  // namespace
