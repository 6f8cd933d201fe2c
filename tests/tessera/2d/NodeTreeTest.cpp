/*
 * Exercises a node's place in its tree and the objects it holds: its children, the scene at the
 * top of its tree, its user object, its scheduler and its components. Nodes come from a fixture
 * whose journal records the calls they receive, such as destruction and update, so tests can
 * assert which calls happened and in what order. Nodes made by makeNode are let go when
 * director->mainLoop() drains the pool, unless something else retains them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JournalNode.h"
#include "support/EngineFixture.h"
#include "support/StdoutCapture.h"
#include "support/TrackedRef.h"
#include "tessera/foundation/Component.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using tessera::Node;
using testing_support::EngineFixture;
using testing_support::Journal;
using testing_support::JournalNode;
using testing_support::TrackedRef;

class TreeFixture : public EngineFixture {
protected:
    JournalNode* makeNode(const std::string& name) { return JournalNode::create(name, &journal); }

    Journal journal;
};

TEST_F(TreeFixture, ChildrenAreFoundByTagInTheirCurrentOrder) {
    Node* parent = makeNode("parent");
    JournalNode* late = makeNode("late");
    JournalNode* early = makeNode("early");
    // Both children share tag 1; late is added first, with the higher z order.
    parent->addChild(late, 5, 1);
    parent->addChild(early, -5, 1);
    parent->addChild(makeNode("other"), 0, 2);

    EXPECT_EQ(parent->getChildByTag(1), late) << "the list is sorted only by a visit";
    parent->sortAllChildren();
    EXPECT_EQ(parent->getChildByTag(1), early);
    EXPECT_EQ(parent->getChildByTag(3), nullptr);

    // No child has tag 3, so nothing is removed.
    parent->removeChildByTag(3, true);
    EXPECT_EQ(parent->getChildrenCount(), 3u);
    // Only the first match by tag goes, which after the sort is early, so late is found next.
    parent->removeChildByTag(1, true);
    EXPECT_EQ(parent->getChildByTag(1), late);
}

TEST_F(TreeFixture, AddingKeepsTheChildsOwnZOrderAndTagUnlessGivenOthers) {
    Node* parent = makeNode("parent");
    JournalNode* own = makeNode("own");
    own->setLocalZOrder(4);
    own->setTag(9);
    JournalNode* given = makeNode("given");
    given->setTag(9);

    // Without a z order or tag, addChild keeps the child's own; given only a z order, it takes
    // that z order but keeps the child's tag.
    parent->addChild(own);
    parent->addChild(given, -2);
    EXPECT_EQ(own->getLocalZOrder(), 4);
    EXPECT_EQ(own->getTag(), 9);
    EXPECT_EQ(given->getLocalZOrder(), -2);
    EXPECT_EQ(given->getTag(), 9);
    EXPECT_EQ(own->getParent(), parent);
}

TEST_F(TreeFixture, AChildThatCannotJoinIsRefusedAndTheTreeIsUnchanged) {
    Node* first = makeNode("first");
    Node* second = makeNode("second");
    JournalNode* child = makeNode("child");
    first->addChild(child);

    // A child that already has a parent is refused, and the tag passed is not applied; each
    // overload also refuses null.
    second->addChild(child, 0, 3);
    second->addChild(nullptr);
    second->addChild(nullptr, 1);
    second->addChild(nullptr, 1, 2);

    EXPECT_EQ(second->getChildrenCount(), 0u);
    EXPECT_EQ(child->getParent(), first);
    EXPECT_EQ(child->getTag(), -1);
    EXPECT_EQ(first->getChildrenCount(), 1u);
}

TEST_F(TreeFixture, RemovingWhatIsNotThereDoesNothing) {
    Node* parent = makeNode("parent");
    Node* stranger = makeNode("stranger");
    // Removing a node that is not a child, and removing a parentless node from its parent, both
    // leave the tree as it was.
    parent->removeChild(stranger, true);
    stranger->removeFromParent();
    parent->addChild(makeNode("child"));
    parent->removeChild(stranger, true);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

TEST_F(TreeFixture, ReorderingANodeThatIsNotAChildIsRefused) {
    Node* parent = makeNode("parent");
    Node* other = makeNode("other");
    Node* child = makeNode("child");
    other->addChild(child, 4);

    // The refusal shows only as a line on stdout, so the output is captured and searched.
    testing_support::StdoutCapture capture;
    parent->reorderChild(child, 9);
    parent->reorderChild(nullptr, 9);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("Node::reorderChild: refusing a node that is not a child"), std::string::npos) << log;
    EXPECT_EQ(child->getLocalZOrder(), 4);
}

TEST_F(TreeFixture, ANodeBelongsToTheSceneAtTheTopOfItsTree) {
    tessera::Scene* scene = tessera::Scene::create();
    Node* middle = makeNode("middle");
    Node* leaf = makeNode("leaf");
    scene->addChild(middle);
    middle->addChild(leaf);

    EXPECT_EQ(leaf->getScene(), scene);
    EXPECT_EQ(scene->getScene(), scene);
    // Detaching middle takes the leaf out of the scene too, since the leaf's scene is the one at
    // the top of its tree.
    middle->removeFromParent();
    EXPECT_EQ(leaf->getScene(), nullptr);
}

TEST_F(TreeFixture, TheUserObjectIsHeldUntilReplacedOrTheNodeDies) {
    bool firstDestroyed = false;
    bool secondDestroyed = false;
    auto* first = new TrackedRef(&firstDestroyed);
    auto* second = new TrackedRef(&secondDestroyed);
    JournalNode* node = makeNode("node");
    // Retained so the node outlives the pool drain until the test releases it.
    node->retain();

    node->setUserObject(first);
    // Dropping the test's reference leaves the node as the object's only holder.
    first->release();
    EXPECT_FALSE(firstDestroyed);
    node->setUserObject(node->getUserObject());
    EXPECT_FALSE(firstDestroyed) << "setting the same object again keeps it";
    // Replacing the object releases the old one, destroying it, and holds the new one in its
    // place.
    node->setUserObject(second);
    second->release();
    EXPECT_TRUE(firstDestroyed);
    EXPECT_FALSE(secondDestroyed);

    node->release();
    // With the test's reference gone, the drain lets the node die, and the node in turn lets the
    // second object go.
    director->mainLoop();
    EXPECT_TRUE(secondDestroyed);
}

TEST_F(TreeFixture, AChildOutlivingItsParentNoLongerNamesIt) {
    JournalNode* parent = makeNode("parent");
    JournalNode* child = makeNode("child");
    parent->addChild(child);
    // The retain keeps the child alive when the pool drains and the parent is destroyed.
    child->retain();

    director->mainLoop();  // the pool lets the parent go
    ASSERT_EQ(journal.calls, std::vector<std::string>({"parent.destroyed"}));
    EXPECT_EQ(child->getParent(), nullptr);
    child->release();
}

TEST_F(TreeFixture, ANewSchedulerStartsEmptyAndTheOldOneForgetsTheNode) {
    tessera::Scheduler* other = new tessera::Scheduler();
    JournalNode* node = makeNode("node");
    node->scheduleUpdate();
    node->resume();

    // Switching schedulers removes the node from the old one, and the new one starts without it,
    // so neither update reaches the node.
    node->setScheduler(other);
    director->getScheduler()->update(0.1f);
    other->update(0.1f);
    EXPECT_TRUE(journal.calls.empty());

    node->scheduleUpdate();
    node->resume();
    other->update(0.1f);
    EXPECT_EQ(journal.calls, std::vector<std::string>({"node.update"}));

    // Moving back to the director's scheduler makes other forget the node, as the first part
    // showed, before other is released.
    node->setScheduler(director->getScheduler());
    other->release();
}

class CountingComponent : public tessera::Component {
public:
    explicit CountingComponent(const std::string& name) { setName(name); }
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(TreeFixture, TheUpdateStepsTheNodesComponents) {
    JournalNode* node = makeNode("node");
    EXPECT_FALSE(node->removeComponent("none")) << "no container yet";

    auto* component = new CountingComponent("counter");
    // The node retains the component, so the test's release leaves it alive, with the node as its
    // owner.
    EXPECT_TRUE(node->addComponent(component));
    component->release();
    EXPECT_EQ(component->getOwner(), node);

    node->update(0.1f);
    EXPECT_EQ(component->updates, 1);

    // Retained so the component survives its removal and can still be inspected.
    component->retain();
    EXPECT_TRUE(node->removeComponent("counter"));
    // A removed component is no longer stepped and has no owner.
    node->update(0.1f);
    EXPECT_EQ(component->updates, 1);
    EXPECT_EQ(component->getOwner(), nullptr);
    component->release();
}

}  // namespace
