/*
 * Checks the order in which a running scene draws its nodes, and which nodes are told that their
 * draw transform changed. DrawingFixture starts a journal scene holding a parent named P and adds
 * named children with local Z orders. drawFrame steps one frame and returns the names the journal
 * recorded as drawn, with the scene left out. The expected orders put children with negative Z
 * before their parent and the others after it, with ties broken by order of arrival. Other tests
 * cover grandchildren, reordering, hidden subtrees, moved nodes and a change of parent.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "JournalNode.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineFixture;
using testing_support::Journal;
using testing_support::JournalNode;
using testing_support::JournalScene;
using Names = std::vector<std::string>;

// Runs a journal scene holding a parent "P" and steps past the first frame
// that enters and draws it.
class DrawingFixture : public EngineFixture {
protected:
    // The step after runWithScene lets the scene enter and draw once, so later frames start from a
    // settled state.
    void runScene() {
        scene = JournalScene::create("scene", &journal);
        parent = JournalNode::create("P", &journal);
        scene->addChild(parent);
        director->runWithScene(scene);
        step();
    }

    // Returns the new child so tests can nest nodes under it or move it.
    JournalNode* addChild(JournalNode* to, const std::string& name, int localZOrder) {
        auto* child = JournalNode::create(name, &journal);
        to->addChild(child, localZOrder);
        return child;
    }

    // One frame; returns what it drew below the scene.
    Names drawFrame() {
        // The journal keeps appending draws across frames, so it is cleared first to hold only
        // this frame's.
        journal.draws.clear();
        step();
        Names drawn = journal.draws;
        // The scene draws first in each frame, so dropping the first name leaves only what lies
        // below it; this needs the frame to have drawn at least the scene.
        drawn.erase(drawn.begin());  // the scene itself
        return drawn;
    }

    Journal journal;
    JournalScene* scene = nullptr;
    JournalNode* parent = nullptr;
};

struct DrawingOrderCase {
    const char* name;
    // Name and local Z order of each child, in the order of adding.
    std::vector<std::pair<std::string, int>> children;
    // Names in drawing order, without the scene.
    Names expected;
};

void PrintTo(const DrawingOrderCase& c, std::ostream* os) {
    *os << c.name;
}

class DrawingOrderTest : public DrawingFixture, public ::testing::WithParamInterface<DrawingOrderCase> {};

TEST_P(DrawingOrderTest, ChildrenFollowLocalZOrderThenOrderOfArrivalAroundTheParentsOwnDraw) {
    runScene();
    // Children are added after the scene runs, so they arrive at a running parent.
    for (const auto& [name, z] : GetParam().children) {
        addChild(parent, name, z);
    }
    EXPECT_EQ(drawFrame(), GetParam().expected);
    EXPECT_EQ(drawFrame(), GetParam().expected) << "a second frame, with every arrival reset, draws the same";
}

// In MixedSigns, n2 at -2 and n1 at -1 come before P; z0 and z0b follow in the order they were
// added, then p1 and p2 by rising Z.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawingOrderTest,
    ::testing::Values(DrawingOrderCase{"NegativeBeforeTheParentTheOthersAfter",
                                       {{"c", 1}, {"b", 0}, {"a", -1}},
                                       {"a", "P", "b", "c"}},
                      DrawingOrderCase{"EqualZInOrderOfAdding",
                                       {{"first", 0}, {"second", 0}, {"third", 0}},
                                       {"P", "first", "second", "third"}},
                      DrawingOrderCase{"EqualNegativeZInOrderOfAdding",
                                       {{"x", -1}, {"y", -2}, {"z", -1}},
                                       {"y", "x", "z", "P"}},
                      DrawingOrderCase{"MixedSigns",
                                       {{"p2", 2}, {"n1", -1}, {"z0", 0}, {"p1", 1}, {"n2", -2}, {"z0b", 0}},
                                       {"n2", "n1", "P", "z0", "z0b", "p1", "p2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each node draws its negative children, then itself, then its other children, all before its next
// sibling. So "behind" at -1 goes before P with its whole subtree, while "front.under" at -5 still
// comes after P, because it sorts only among front's children.
TEST_F(DrawingFixture, GrandchildrenAreDrawnDepthFirstAroundTheirOwnParent) {
    runScene();
    JournalNode* behind = addChild(parent, "behind", -1);
    addChild(behind, "behind.under", -1);
    addChild(behind, "behind.over", 0);
    JournalNode* front = addChild(parent, "front", 0);
    addChild(front, "front.under", -5);

    EXPECT_EQ(drawFrame(), Names({"behind.under", "behind", "behind.over", "P", "front.under", "front"}));
}

// reorderChild with an unchanged Z still counts as a fresh arrival, so the node moves behind its
// siblings of equal Z.
TEST_F(DrawingFixture, ANodeGivenAFreshArrivalSortsBehindTheSiblingsAlreadyDrawn) {
    runScene();
    JournalNode* a = addChild(parent, "a", 0);
    JournalNode* b = addChild(parent, "b", 0);
    addChild(parent, "c", 0);
    ASSERT_EQ(drawFrame(), Names({"P", "a", "b", "c"}));

    parent->reorderChild(a, 0);
    EXPECT_EQ(drawFrame(), Names({"P", "b", "c", "a"}));

    parent->reorderChild(b, 0);
    addChild(parent, "late", 0);
    EXPECT_EQ(drawFrame(), Names({"P", "c", "a", "b", "late"}));

    // A Z of -1 moves b ahead of P, and the others keep their relative order.
    b->setLocalZOrder(-1);
    EXPECT_EQ(drawFrame(), Names({"b", "P", "c", "a", "late"}));
}

TEST_F(DrawingFixture, AnInvisibleNodeAndItsSubtreeAreSkippedAndCatchUpWhenShown) {
    runScene();
    JournalNode* hidden = addChild(parent, "hidden", 0);
    JournalNode* grandchild = addChild(hidden, "grandchild", 0);
    addChild(parent, "shown", 0);
    drawFrame();

    // The parent moves while "hidden" is not drawn, so its subtree misses that frame's transform
    // change.
    hidden->setVisible(false);
    parent->setPosition(100.0f, 0.0f);
    EXPECT_EQ(drawFrame(), Names({"P", "shown"}));

    // Shown again, the grandchild is flagged and gets the parent's offset; mat[12] carries x, as
    // the next test shows with mat[12] and mat[13] after setPosition(10, 20).
    hidden->setVisible(true);
    EXPECT_EQ(drawFrame(), Names({"P", "hidden", "grandchild", "shown"}));
    EXPECT_TRUE(grandchild->lastDrawTransformUpdated);
    EXPECT_FLOAT_EQ(grandchild->lastDrawTransform.mat[12], 100.0f);
}

TEST_F(DrawingFixture, OnlyTheSubtreeOfAMovedNodeIsToldItsTransformChanged) {
    runScene();
    JournalNode* moved = addChild(parent, "moved", 0);
    JournalNode* movedChild = addChild(moved, "movedChild", 0);
    JournalNode* still = addChild(parent, "still", 0);
    // Two frames pass before the check, so the flag read reflects a frame with nothing changed.
    drawFrame();
    drawFrame();
    EXPECT_FALSE(movedChild->lastDrawTransformUpdated) << "an unchanged frame";

    moved->setPosition(10.0f, 20.0f);
    drawFrame();
    EXPECT_TRUE(moved->lastDrawTransformUpdated);
    EXPECT_TRUE(movedChild->lastDrawTransformUpdated);
    // The sibling "still" and the parent P keep their transforms and must not be flagged.
    EXPECT_FALSE(still->lastDrawTransformUpdated);
    EXPECT_FALSE(parent->lastDrawTransformUpdated);
    EXPECT_FLOAT_EQ(movedChild->lastDrawTransform.mat[12], 10.0f);
    EXPECT_FLOAT_EQ(movedChild->lastDrawTransform.mat[13], 20.0f);
}

TEST_F(DrawingFixture, ANodeMovedToAnotherParentIsDrawnUnderItsNewParent) {
    runScene();
    JournalNode* oldParent = addChild(parent, "old", 0);
    oldParent->setPosition(100.0f, 0.0f);
    JournalNode* newParent = addChild(parent, "new", 0);
    JournalNode* moving = addChild(oldParent, "moving", 0);
    drawFrame();
    drawFrame();
    ASSERT_FLOAT_EQ(moving->lastDrawTransform.mat[12], 100.0f);

    // Removing the node releases it from its old parent, which could destroy it; retain keeps it
    // alive until the new parent holds it, and the release then gives up the test's hold.
    moving->retain();
    moving->removeFromParentAndCleanup(false);
    newParent->addChild(moving);
    moving->release();
    drawFrame();

    EXPECT_TRUE(moving->lastDrawTransformUpdated);
    // The new parent sits at the origin, so the x offset drops from 100 to 0.
    EXPECT_FLOAT_EQ(moving->lastDrawTransform.mat[12], 0.0f);
}

}  // namespace
