/*
 * Checks how a node's displayed opacity and colour combine its own values with those of a
 * cascading parent, using JournalNode instances made through ColorFixture. A displayed value is
 * the child's real value scaled by the parent's displayed value: the two are multiplied, divided
 * by 255 and truncated, while getOpacity and getColor keep returning the child's own values. A
 * parameterised suite tries each case twice, once setting the parent after the child is attached
 * and once before. Further tests cover a chain of cascading nodes, turning a cascade off, and how
 * often each node's updateColorCalls counter rises.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "JournalNode.h"
#include "support/EngineFixture.h"

namespace {

using tessera::Color3B;
using testing_support::EngineFixture;
using testing_support::Journal;
using testing_support::JournalNode;

// Compares the three channels one by one, so the assertions get a plain equality on colours.
bool sameColor(const Color3B& a, const Color3B& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// Formats a colour as "(r, g, b)" for failure messages; std::to_string prints the uint8_t channels
// as numbers rather than as characters.
std::string text(const Color3B& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class ColorFixture : public EngineFixture {
protected:
    // Every node made here records its calls into the fixture's shared journal.
    JournalNode* makeNode(const std::string& name) { return JournalNode::create(name, &journal); }

    Journal journal;
};

// One row of the cascade table: the parent's and child's settings, and what the child must then
// display.
struct CascadeCase {
    const char* name;
    // Turns on both the opacity cascade and the colour cascade of the parent at once.
    bool parentCascades;
    uint8_t parentOpacity;
    uint8_t childOpacity;
    Color3B parentColor;
    Color3B childColor;
    uint8_t expectedOpacity;
    Color3B expectedColor;
};

// Lets gtest print a case by its name instead of dumping its raw bytes.
void PrintTo(const CascadeCase& c, std::ostream* os) {
    *os << c.name;
}

class CascadeTest : public ColorFixture, public ::testing::WithParamInterface<CascadeCase> {
protected:
    // The label in when tells which of the two setups failed; besides the displayed values, it
    // checks that the real opacity and colour stay the child's own.
    void expectChild(JournalNode* child, const char* when) {
        const CascadeCase& c = GetParam();
        EXPECT_EQ(child->getDisplayedOpacity(), c.expectedOpacity) << when;
        EXPECT_TRUE(sameColor(child->getDisplayedColor(), c.expectedColor))
            << when << ": " << text(child->getDisplayedColor());
        EXPECT_EQ(child->getOpacity(), c.childOpacity) << when << ": the real opacity stays the child's own";
        EXPECT_TRUE(sameColor(child->getColor(), c.childColor)) << when;
    }
};

// Both blocks build fresh nodes and expect the same result, so the order of setting the parent and
// attaching the child must not matter.
TEST_P(CascadeTest, AChildShowsItsOwnValuesScaledByACascadingParents) {
    const CascadeCase& c = GetParam();
    {
        // Values set on the parent after the child arrived.
        JournalNode* parent = makeNode("parent");
        JournalNode* child = makeNode("child");
        parent->addChild(child);
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setCascadeColorEnabled(c.parentCascades);
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        expectChild(child, "parent set last");
    }
    {
        // A child that arrives under a parent already set.
        JournalNode* parent = makeNode("parent");
        parent->setOpacity(c.parentOpacity);
        parent->setColor(c.parentColor);
        parent->setCascadeOpacityEnabled(c.parentCascades);
        parent->setCascadeColorEnabled(c.parentCascades);
        JournalNode* child = makeNode("child");
        child->setOpacity(c.childOpacity);
        child->setColor(c.childColor);
        parent->addChild(child);
        expectChild(child, "child added last");
    }
}

// A parent of 255 maps each value to itself and a parent of 0 maps it to 0; without a cascade, the
// parent's values leave the child untouched whatever they are.
INSTANTIATE_TEST_SUITE_P(Cases, CascadeTest,
                         ::testing::Values(
                             // 128 * 128 / 255 = 64.25, truncated.
                             CascadeCase{"HalfUnderHalfTruncates", true, 128, 128, Color3B(128, 255, 0),
                                         Color3B(128, 128, 255), 64, Color3B(64, 128, 0)},
                             CascadeCase{"NoCascadeNoEffect", false, 128, 200, Color3B(0, 0, 0),
                                         Color3B(10, 20, 30), 200, Color3B(10, 20, 30)},
                             CascadeCase{"FullParentKeepsTheChild", true, 255, 77, Color3B::WHITE,
                                         Color3B(1, 2, 3), 77, Color3B(1, 2, 3)},
                             CascadeCase{"TransparentParentHidesTheChild", true, 0, 255, Color3B::BLACK,
                                         Color3B::WHITE, 0, Color3B::BLACK},
                             // 254 * 254 / 255 = 253.0039, 1 * 254 / 255 = 0.996.
                             CascadeCase{"JustBelowFull", true, 254, 254, Color3B(254, 1, 255),
                                         Color3B(254, 254, 255), 253, Color3B(253, 0, 255)}),
                         [](const auto& info) { return std::string(info.param.name); });

// The middle node displays 128 * 128 / 255 = 64, and the leaf's own 255 scaled by that 64 stays
// 64.
TEST_F(ColorFixture, CascadesCompoundDownAChainOfCascadingNodes) {
    JournalNode* root = makeNode("root");
    JournalNode* middle = makeNode("middle");
    JournalNode* leaf = makeNode("leaf");
    root->addChild(middle);
    middle->addChild(leaf);
    root->setCascadeOpacityEnabled(true);
    middle->setCascadeOpacityEnabled(true);

    root->setOpacity(128);
    middle->setOpacity(128);
    EXPECT_EQ(middle->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);

    // With the root at 255, the middle displays 128 again and the leaf shows 255 * 128 / 255 =
    // 128.
    root->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);

    // The root still cascades into the middle node, but the middle no longer passes anything on to
    // the leaf.
    middle->setCascadeOpacityEnabled(false);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255) << "a node that stops cascading no longer dims its children";
}

// Before the change, the node shows 100 and (100, 100, 100), and the child scales its 255 to 100
// and its (255, 0, 255) to (100, 0, 100).
TEST_F(ColorFixture, DisablingTheOpacityCascadeRestoresTheNodeItselfButDisablingTheColourCascadeDoesNot) {
    JournalNode* root = makeNode("root");
    JournalNode* node = makeNode("node");
    JournalNode* child = makeNode("child");
    root->addChild(node);
    node->addChild(child);
    root->setCascadeOpacityEnabled(true);
    root->setCascadeColorEnabled(true);
    node->setCascadeOpacityEnabled(true);
    node->setCascadeColorEnabled(true);
    root->setOpacity(100);
    root->setColor(Color3B(100, 100, 100));
    child->setColor(Color3B(255, 0, 255));
    ASSERT_EQ(child->getDisplayedOpacity(), 100);
    ASSERT_TRUE(sameColor(child->getDisplayedColor(), Color3B(100, 0, 100)));

    // Once the node stops both cascades, its child shows its own values again; the last two checks
    // pin down that the node itself treats opacity and colour differently.
    node->setCascadeOpacityEnabled(false);
    node->setCascadeColorEnabled(false);

    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), Color3B(255, 0, 255)));
    EXPECT_EQ(node->getDisplayedOpacity(), 255) << "the node's own opacity goes back to its real value";
    EXPECT_TRUE(sameColor(node->getDisplayedColor(), Color3B(100, 100, 100)))
        << "the node's own colour keeps its cascaded value: " << text(node->getDisplayedColor());
}

// updateColorCalls counts how often a node's displayed values were passed on to it.
TEST_F(ColorFixture, EveryChangeOfTheDisplayedValuesReachesTheDrawable) {
    JournalNode* parent = makeNode("parent");
    JournalNode* child = makeNode("child");
    parent->addChild(child);

    // Without a cascade, only the parent's own counter rises.
    parent->setOpacity(10);
    EXPECT_EQ(child->updateColorCalls, 0) << "no cascade, nothing for the child";
    EXPECT_EQ(parent->updateColorCalls, 1);

    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->updateColorCalls, 1);
    // While only the opacity cascade is on, the child is not told of a colour change; enabling the
    // colour cascade then pushes the red to it.
    parent->setColor(Color3B::RED);
    EXPECT_EQ(child->updateColorCalls, 1);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->updateColorCalls, 2);
    EXPECT_TRUE(sameColor(child->getDisplayedColor(), Color3B::RED));
}

}  // namespace
