/*
 * Checks the enter and exit callbacks, cleanup, destruction and timers of nodes as they join and
 * leave parents and scenes. LifecycleFixture builds JournalNode trees that record their calls as
 * "name.call" strings in a shared journal, and its helpers filter, find and count those entries.
 * Scenes are entered and left through the director and advanced with step, while some tests call
 * onEnter and onExit on a parent directly. The tests pin down the order of callbacks, which
 * removals lead to cleanup, what happens when exit handlers remove nodes during the walk, and that
 * a destroyed node leaves no timer for a later object at its address.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "JournalNode.h"
#include "support/EngineFixture.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::EngineFixture;
using testing_support::Journal;
using testing_support::JournalNode;
using testing_support::JournalScene;
using Names = std::vector<std::string>;

class LifecycleFixture : public EngineFixture {
protected:
    JournalNode* makeNode(const std::string& name) { return JournalNode::create(name, &journal); }

    // Takes any tessera::Node, so children can go under a scene as well as under a JournalNode.
    JournalNode* addChild(tessera::Node* to, const std::string& name) {
        JournalNode* child = makeNode(name);
        to->addChild(child);
        return child;
    }

    // Runs the scene as the first one and steps until it has entered.
    void enterScene(JournalScene* scene) {
        director->runWithScene(scene);
        step();
        step();
    }

    // Replaces the running scene with an empty one and steps through the switch.
    void leaveScene() {
        // The empty scene replaces the running one, so the single step runs the old scene's exit.
        director->replaceScene(tessera::Scene::create());
        step();
    }

    // Keeps, in journal order, the entries that end with call and have a name before it:
    // ".onEnter" matches "a1.onEnter" but neither "a1.onEnterTransitionDidFinish" nor a bare
    // ".onEnter".
    Names callsOf(const std::string& call) const {
        Names found;
        for (const std::string& entry : journal.calls) {
            if (entry.size() > call.size() &&
                entry.compare(entry.size() - call.size(), call.size(), call) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }

    // Position of the first equal entry, or journal.calls.size() when there is none.
    size_t indexOf(const std::string& entry) const {
        return static_cast<size_t>(std::find(journal.calls.begin(), journal.calls.end(), entry) -
                                   journal.calls.begin());
    }

    size_t count(const std::string& entry) const {
        return static_cast<size_t>(std::count(journal.calls.begin(), journal.calls.end(), entry));
    }

    Journal journal;
};

// Children get onEnter before their parent and onExit before it too, so a1 and a2 precede a, and
// the scene comes last.
TEST_F(LifecycleFixture, ChildrenEnterBeforeTheirParentResumesAndLeaveAfterItPauses) {
    auto* scene = JournalScene::create("scene", &journal);
    JournalNode* a = addChild(scene, "a");
    addChild(a, "a1");
    addChild(a, "a2");
    addChild(scene, "b");

    enterScene(scene);
    EXPECT_EQ(callsOf(".onEnter"),
              Names({"a1.onEnter", "a2.onEnter", "a.onEnter", "b.onEnter", "scene.onEnter"}));
    EXPECT_EQ(callsOf(".onEnterTransitionDidFinish"),
              Names({"a1.onEnterTransitionDidFinish", "a2.onEnterTransitionDidFinish",
                     "a.onEnterTransitionDidFinish", "b.onEnterTransitionDidFinish",
                     "scene.onEnterTransitionDidFinish"}));

    journal.calls.clear();
    leaveScene();
    EXPECT_EQ(callsOf(".onExit"), Names({"a1.onExit", "a2.onExit", "a.onExit", "b.onExit", "scene.onExit"}));
    // The streamed message reads front() only when the check fails, that is, only when the list is
    // not empty.
    EXPECT_TRUE(journal.sawRunningParent.empty())
        << "a parent is marked running after its children entered and paused before they leave; first seen: "
        << journal.sawRunningParent.front();
}

TEST_F(LifecycleFixture, ANodesTimersWaitWhileItIsOutsideTheRunningScene) {
    auto* scene = JournalScene::create("scene", &journal);
    enterScene(scene);
    // The node is scheduled before it has a parent; retain keeps it alive across the removals
    // below, and the release at the end balances it.
    JournalNode* node = makeNode("node");
    node->scheduleUpdate();
    node->schedule(TE_SCHEDULE_SELECTOR(JournalNode::tick));
    node->retain();

    // A timer's first step only starts its clock, so it fires one frame
    // later than the per-frame update the first time it runs.
    struct Stage {
        const char* what;
        std::function<void()> act;
        size_t updatesInTwoFrames;
        size_t ticksInTwoFrames;
    };
    // Without cleanup, the timers only wait and come back when the node is re-added, now with tick
    // at full rate because its clock has already started; after cleanup they are gone, so adding
    // the node back brings nothing.
    const std::vector<Stage> stages = {
        {"scheduled outside the scene", [] {}, 0, 0},
        {"added to the running scene", [&] { scene->addChild(node); }, 2, 1},
        {"removed without cleanup", [&] { node->removeFromParentAndCleanup(false); }, 0, 0},
        {"added again", [&] { scene->addChild(node); }, 2, 2},
        {"removed with cleanup", [&] { node->removeFromParentAndCleanup(true); }, 0, 0},
        {"added after the cleanup", [&] { scene->addChild(node); }, 0, 0},
    };
    // Calls are cleared after each act, so the counts cover only the two frames stepped for that
    // stage.
    for (const Stage& stage : stages) {
        stage.act();
        journal.calls.clear();
        steps(2);
        EXPECT_EQ(count("node.update"), stage.updatesInTwoFrames) << stage.what;
        EXPECT_EQ(count("node.tick"), stage.ticksInTwoFrames) << stage.what;
    }
    node->release();
}

// parentRunning gives the parent onEnter, and transitionFinished also gives it
// onEnterTransitionDidFinish.
struct AddCase {
    const char* name;
    bool parentRunning;
    bool transitionFinished;
    Names expected;
};

void PrintTo(const AddCase& c, std::ostream* os) {
    *os << c.name;
}

class AddToParentTest : public LifecycleFixture, public ::testing::WithParamInterface<AddCase> {};

// The parent is entered by calling its callbacks directly, with no scene, so the child gets only
// what the parent was given.
TEST_P(AddToParentTest, AChildEntersOnlyWhatItsParentHasEntered) {
    JournalNode* parent = makeNode("parent");
    if (GetParam().parentRunning) {
        parent->onEnter();
    }
    if (GetParam().transitionFinished) {
        parent->onEnterTransitionDidFinish();
    }
    journal.calls.clear();

    addChild(parent, "child");
    EXPECT_EQ(journal.calls, GetParam().expected);

    // Balances the direct onEnter so the parent has left before it is freed.
    if (GetParam().parentRunning) {
        parent->onExit();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AddToParentTest,
                         ::testing::Values(AddCase{"RunningAndFinished",
                                                   true,
                                                   true,
                                                   {"child.onEnter", "child.onEnterTransitionDidFinish"}},
                                           AddCase{"RunningInATransition", true, false, {"child.onEnter"}},
                                           AddCase{"NotRunning", false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// remove performs the removal under test, given the parent and child; expected is the whole
// journal of that removal.
struct RemovalCase {
    const char* name;
    bool parentRunning;
    std::function<void(tessera::Node* parent, tessera::Node* child)> remove;
    Names expected;
};

void PrintTo(const RemovalCase& c, std::ostream* os) {
    *os << c.name;
}

class RemovalTest : public LifecycleFixture, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(RemovalTest, TheChildLeavesCleansUpAndThenLosesItsParentAndIsReleased) {
    JournalNode* parent = makeNode("parent");
    // The parent is retained so it outlives the autorelease pass of the main loop below.
    parent->retain();
    JournalNode* child = addChild(parent, "child");
    // Tag 7 is what the ByTag case looks up.
    child->setTag(7);
    if (GetParam().parentRunning) {
        parent->onEnter();
    }
    // Only the parent holds the child from here on.
    director->mainLoop();
    journal.calls.clear();

    GetParam().remove(parent, child);
    // Each case ends with child.destroyed, so the parent held the child's last reference.
    EXPECT_EQ(journal.calls, GetParam().expected);
    EXPECT_EQ(parent->getChildrenCount(), 0u);

    if (GetParam().parentRunning) {
        parent->onExit();
    }
    parent->release();
}

// Shared by the two cases that remove by pointer with cleanup.
const auto removeChildWithCleanup = [](tessera::Node* parent, tessera::Node* child) {
    parent->removeChild(child, true);
};

// Only a child of a running parent gets onExitTransitionDidStart and onExit, and cleanup follows
// when it is requested; removeChildByTag with true, removeFromParent and removeAllChildren all
// lead to cleanup, as removeChild(child, true) does.
INSTANTIATE_TEST_SUITE_P(
    Cases, RemovalTest,
    ::testing::Values(
        RemovalCase{"RunningWithCleanup",
                    true,
                    removeChildWithCleanup,
                    {"child.onExitTransitionDidStart", "child.onExit", "child.cleanup", "child.destroyed"}},
        RemovalCase{"RunningWithoutCleanup",
                    true,
                    [](tessera::Node* parent, tessera::Node* child) { parent->removeChild(child, false); },
                    {"child.onExitTransitionDidStart", "child.onExit", "child.destroyed"}},
        RemovalCase{
            "NotRunningWithCleanup", false, removeChildWithCleanup, {"child.cleanup", "child.destroyed"}},
        RemovalCase{"ByTag",
                    true,
                    [](tessera::Node* parent, tessera::Node*) { parent->removeChildByTag(7, true); },
                    {"child.onExitTransitionDidStart", "child.onExit", "child.cleanup", "child.destroyed"}},
        RemovalCase{"FromParent",
                    true,
                    [](tessera::Node*, tessera::Node* child) { child->removeFromParent(); },
                    {"child.onExitTransitionDidStart", "child.onExit", "child.cleanup", "child.destroyed"}},
        RemovalCase{"AllChildren",
                    true,
                    [](tessera::Node* parent, tessera::Node*) { parent->removeAllChildren(); },
                    {"child.onExitTransitionDidStart", "child.onExit", "child.cleanup", "child.destroyed"}},
        RemovalCase{
            "AllChildrenWithoutCleanup",
            false,
            [](tessera::Node* parent, tessera::Node*) { parent->removeAllChildrenWithCleanup(false); },
            {"child.destroyed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each key of removals names a child whose exit handler removes the child named by its value; a
// name may map to itself.
struct ExitHandlerCase {
    const char* name;
    Names children;
    // Which child removes which from the scene in its own exit handler.
    std::map<std::string, std::string> removals;
};

void PrintTo(const ExitHandlerCase& c, std::ostream* os) {
    *os << c.name;
}

class ExitHandlerRemovalTest : public LifecycleFixture,
                               public ::testing::WithParamInterface<ExitHandlerCase> {
protected:
    // The running scene with the case's children, each set to remove what the
    // case says in its exit handler.
    JournalScene* enterSceneOfChildren() {
        auto* scene = JournalScene::create("scene", &journal);
        std::map<std::string, JournalNode*> children;
        for (const std::string& name : GetParam().children) {
            children[name] = addChild(scene, name);
        }
        // The std::map holds one removal per remover, and each target is looked up among the
        // children just added.
        for (const auto& [remover, removed] : GetParam().removals) {
            JournalNode* target = children[removed];
            children[remover]->afterExit = [target] { target->removeFromParent(); };
        }
        // Calls are cleared after entering, so the later checks see only the leaving.
        enterScene(scene);
        journal.calls.clear();
        return scene;
    }

    // lastExit is the latest onExit position over all children, and every destroyed entry must
    // come after it; the ASSERT on the destroyed count runs first so indexOf never looks for an
    // absent entry, which would return the journal's size.
    void expectEachChildLeftOnceAndWentOnlyAfterTheWalk() {
        size_t lastExit = 0;
        for (const std::string& name : GetParam().children) {
            EXPECT_EQ(count(name + ".onExit"), 1u) << name;
            EXPECT_EQ(count(name + ".cleanup"), 1u) << name;
            lastExit = std::max(lastExit, indexOf(name + ".onExit"));
        }
        for (const std::string& name : GetParam().children) {
            ASSERT_EQ(count(name + ".destroyed"), 1u) << name;
            EXPECT_GT(indexOf(name + ".destroyed"), lastExit) << name << " was freed during the walk";
        }
    }
};

// The game's screens detach themselves from their scene in their exit
// handler, which runs while the scene walks its children.
TEST_P(ExitHandlerRemovalTest, EveryChildLeavesOnceAndTheRemovedOnesGoOnlyAfterTheWalk) {
    enterSceneOfChildren();

    // Replacing the scene walks its children's exit handlers within this one step, and the old
    // scene must be destroyed exactly once.
    director->replaceScene(tessera::Scene::create());
    step();

    expectEachChildLeftOnceAndWentOnlyAfterTheWalk();
    EXPECT_EQ(count("scene.destroyed"), 1u);
}

// Here the children leave a scene that stays: a child removing itself again
// from its exit handler must find nothing left to remove.
TEST_P(ExitHandlerRemovalTest, RemovingAllChildrenOfARunningSceneLetsEachLeaveOnce) {
    JournalScene* scene = enterSceneOfChildren();

    // The walk over the children runs handlers that call removeFromParent on nodes the walk itself
    // is removing.
    scene->removeAllChildren();

    expectEachChildLeftOnceAndWentOnlyAfterTheWalk();
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The scene itself keeps running after losing its children.
    EXPECT_TRUE(scene->isRunning());
}

// The cases vary where the self-removing screen sits, and whether a child removes a sibling the
// walk has not reached yet or has already passed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitHandlerRemovalTest,
    ::testing::Values(
        ExitHandlerCase{"TheOnlyScreenRemovesItself", {"screen"}, {{"screen", "screen"}}},
        ExitHandlerCase{"TheFirstOfThreeRemovesItself", {"screen", "b", "c"}, {{"screen", "screen"}}},
        ExitHandlerCase{"TheMiddleOneRemovesItself", {"a", "screen", "c"}, {{"screen", "screen"}}},
        ExitHandlerCase{"TheLastOneRemovesItself", {"a", "b", "screen"}, {{"screen", "screen"}}},
        ExitHandlerCase{"EveryOneRemovesItself", {"a", "b", "c"}, {{"a", "a"}, {"b", "b"}, {"c", "c"}}},
        ExitHandlerCase{"AChildRemovesASiblingNotYetWalked", {"a", "b", "c"}, {{"a", "c"}}},
        ExitHandlerCase{"AChildRemovesASiblingAlreadyWalked", {"a", "b", "c"}, {{"c", "a"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every object of this class lives in one slot, so a node made after another
// one died lands at the dead node's address.
class RecycledNode : public tessera::Node {
public:
    // Builds the node in recycledSlot through the class's operator new and passes the result of
    // init to autoreleaseIfInitialised.
    static RecycledNode* create(int* ticks) {
        auto* node = new RecycledNode(ticks);
        return tessera::autoreleaseIfInitialised(node, node->init());
    }

    // operator new always returns recycledSlot and operator delete frees nothing, so the next
    // create reuses the slot's address.
    static void* operator new(size_t size);
    static void operator delete(void*) {}

    // update and tick both bump the same counter, so one count covers whichever way a case
    // schedules the node.
    void update(float) override { ++*_ticks; }
    void tick(float) { ++*_ticks; }

private:
    explicit RecycledNode(int* ticks) : _ticks(ticks) {}

    // Points at a counter owned by the test, which outlives the node.
    int* _ticks;
};

// Storage for the one RecycledNode, aligned for that type.
alignas(RecycledNode) unsigned char recycledSlot[sizeof(RecycledNode)];

void* RecycledNode::operator new(size_t size) {
    // Checks that the only size allocated through this class's operator new is one RecycledNode.
    EXPECT_EQ(size, sizeof(recycledSlot));
    return recycledSlot;
}

struct DestroyedWithTimersCase {
    const char* name;
    std::function<void(RecycledNode*)> schedule;
};

void PrintTo(const DestroyedWithTimersCase& c, std::ostream* os) {
    *os << c.name;
}

class DestroyedWithTimersTest : public LifecycleFixture,
                                public ::testing::WithParamInterface<DestroyedWithTimersCase> {};

TEST_P(DestroyedWithTimersTest, ANodeThatDiesLeavesNoTimersForTheNextObjectAtItsAddress) {
    auto* scene = JournalScene::create("scene", &journal);
    enterScene(scene);

    int firstTicks = 0;
    RecycledNode* first = RecycledNode::create(&firstTicks);
    scene->addChild(first);
    // Two steps prove that the schedule works before the node dies.
    GetParam().schedule(first);
    steps(2);
    const int ticksBeforeDeath = firstTicks;
    ASSERT_GT(ticksBeforeDeath, 0);

    // Removed without cleanup, so its timers are only paused when it dies.
    first->removeFromParentAndCleanup(false);

    int secondTicks = 0;
    RecycledNode* second = RecycledNode::create(&secondTicks);
    // The second node sits at the first one's address, so any timer left behind by the first would
    // reach it and raise secondTicks.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    scene->addChild(second);
    steps(3);
    EXPECT_EQ(secondTicks, 0) << "the new node inherited the dead one's " << GetParam().name;
    // Nothing ticks the dead node's counter after its removal either.
    EXPECT_EQ(firstTicks, ticksBeforeDeath);
    second->removeFromParent();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DestroyedWithTimersTest,
    ::testing::Values(
        DestroyedWithTimersCase{
            "Timer", [](RecycledNode* node) { node->schedule(TE_SCHEDULE_SELECTOR(RecycledNode::tick)); }},
        DestroyedWithTimersCase{"PerFrameUpdate", [](RecycledNode* node) { node->scheduleUpdate(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// With the fixture's frame steps, the 0.04 delay runs out on the fourth step; the tick comes once
// there and never again.
TEST_F(LifecycleFixture, ATimerScheduledOnceRunsOnceAfterItsDelay) {
    auto* scene = JournalScene::create("scene", &journal);
    enterScene(scene);
    JournalNode* node = addChild(scene, "node");
    node->scheduleOnce(TE_SCHEDULE_SELECTOR(JournalNode::tick), 0.04f);

    std::vector<size_t> ticksAfterEachFrame;
    for (int frame = 0; frame < 6; ++frame) {
        step();
        ticksAfterEachFrame.push_back(count("node.tick"));
    }
    EXPECT_EQ(ticksAfterEachFrame, std::vector<size_t>({0, 0, 0, 1, 1, 1}));
}

TEST_F(LifecycleFixture, UnscheduleStopsOneTimerAndUnscheduleAllStopsTheRest) {
    auto* scene = JournalScene::create("scene", &journal);
    enterScene(scene);
    JournalNode* node = addChild(scene, "node");
    node->schedule(TE_SCHEDULE_SELECTOR(JournalNode::tick));
    node->scheduleUpdate();

    // unschedule(nullptr) leaves the per-frame update in place, as node.update still appearing
    // after the next step shows; the tick is removed through its own selector.
    node->unschedule(nullptr);
    node->unschedule(TE_SCHEDULE_SELECTOR(JournalNode::tick));
    journal.calls.clear();
    step();
    EXPECT_EQ(journal.calls, Names({"node.update"}));

    // unscheduleAll removes the per-frame update as well, so the next frame records nothing.
    node->unscheduleAll();
    journal.calls.clear();
    step();
    EXPECT_TRUE(journal.calls.empty());
}

}  // namespace
