/*
 * Checks how a node maps points between its own space, its parent's and the world, by giving
 * journal nodes some geometry and comparing mapped points with points worked out by hand, within a
 * tolerance. Each parameterised mapping case sends one point down five paths: the matrix, the
 * affine transform, the world conversion, its inverse and the cached parent-to-node inverse, so
 * all the paths must agree. Other tests cover nested composition and bounding boxes. They also
 * cover which setters mark the transform as changed for the next visit, setters that write several
 * axes at once, and conversion into a node scaled to zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "JournalNode.h"
#include "Matrices.h"
#include "support/EngineFixture.h"
#include "tessera/foundation/AffineTransform.h"

namespace {

using tessera::Node;
using tessera::Vec2;
using testing_support::EngineFixture;
using testing_support::identity;
using testing_support::Journal;
using testing_support::JournalNode;
using testing_support::translation;

// Absolute tolerance for each coordinate, loose enough for the float error of trigonometry and
// inverted matrices.
constexpr float kTolerance = 1e-3f;

// Evaluates the actual expression once into a local, then checks each coordinate; the label names
// which mapping path failed, since several paths share one expected point.
#define EXPECT_POINT_NEAR(actual, expectedX, expectedY, what)   \
    do {                                                        \
        const Vec2 point_ = (actual);                           \
        EXPECT_NEAR(point_.x, (expectedX), kTolerance) << what; \
        EXPECT_NEAR(point_.y, (expectedY), kTolerance) << what; \
    } while (0)

// Lifts the point to z = 0, transforms it and drops z; the Translated and nested cases expect the
// position to show up, so the matrix's translation part must apply.
Vec2 transformPoint(const tmMat4& m, const Vec2& p) {
    tmVec3 v{p.x, p.y, 0.0f};
    tmVec3Transform(&v, &v, &m);
    return Vec2(v.x, v.y);
}

// Nodes built by makeNode report their calls into this fixture's journal.
class TransformFixture : public EngineFixture {
protected:
    JournalNode* makeNode(const std::string& name = "node") { return JournalNode::create(name, &journal); }

    Journal journal;
};

// One mapping: setup is applied to a fresh parentless node, after which nodePoint in its space
// must land on parentPoint in its parent's.
struct MappingCase {
    const char* name;
    std::function<void(Node*)> setup;
    Vec2 nodePoint;
    Vec2 parentPoint;
};

// Lets gtest print a case by its name rather than its raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeToParentTest : public TransformFixture, public ::testing::WithParamInterface<MappingCase> {};

// Besides the forward mapping, the case is run backwards and through the world, so the inverse and
// the cached inverse must agree with the forward transform.
TEST_P(NodeToParentTest, MapsANodePointIntoTheParentAndBack) {
    const MappingCase& c = GetParam();
    Node* node = makeNode();
    c.setup(node);

    EXPECT_POINT_NEAR(transformPoint(node->getNodeToParentTransform(), c.nodePoint), c.parentPoint.x,
                      c.parentPoint.y, "matrix");
    EXPECT_POINT_NEAR(tessera::pointApplyAffineTransform(c.nodePoint, node->getNodeToParentAffineTransform()),
                      c.parentPoint.x, c.parentPoint.y, "affine");
    EXPECT_POINT_NEAR(node->convertToWorldSpace(c.nodePoint), c.parentPoint.x, c.parentPoint.y,
                      "a node without a parent: its parent space is the world");
    EXPECT_POINT_NEAR(node->convertToNodeSpace(c.parentPoint), c.nodePoint.x, c.nodePoint.y, "back");
    EXPECT_POINT_NEAR(transformPoint(node->getParentToNodeTransform(), c.parentPoint), c.nodePoint.x,
                      c.nodePoint.y, "back through the cached inverse");
}

// Angles are in degrees and a positive rotation turns clockwise, as RotatedClockwise shows with
// (1, 0) going to (0, -1). The last lambda names each instantiated test after its case, so case
// names must stay unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeToParentTest,
    ::testing::Values(
        MappingCase{"Untouched", [](Node*) {}, Vec2(3, 4), Vec2(3, 4)},
        MappingCase{"Translated", [](Node* n) { n->setPosition(10, 20); }, Vec2(1, 1), Vec2(11, 21)},
        MappingCase{"Scaled", [](Node* n) { n->setScale(2, 3); }, Vec2(1, 1), Vec2(2, 3)},
        MappingCase{"RotatedClockwise", [](Node* n) { n->setRotation(90); }, Vec2(1, 0), Vec2(0, -1)},
        // Rotation skew X turns the image of the y axis, rotation skew Y that of the x axis.
        MappingCase{"RotationSkewXTurnsOnlyTheYAxis", [](Node* n) { n->setRotationSkewX(45); }, Vec2(1, 1),
                    Vec2(1.70710678f, 0.70710678f)},
        MappingCase{"RotationSkewYTurnsOnlyTheXAxis", [](Node* n) { n->setRotationSkewY(45); }, Vec2(1, 1),
                    Vec2(0.70710678f, 0.29289322f)},
        MappingCase{"AnchoredScaledAndRotated",
                    [](Node* n) {
                        // The anchor in points is (50, 25); (0, 0) lies (-50, -25) from it, scales
                        // to (-100, -50), turns clockwise to (-50, 100) and moves by the position
                        // to (150, 200).
                        n->setAnchorPoint(Vec2(0.5f, 0.5f));
                        n->setContentSize(tessera::Size(100, 50));
                        n->setPosition(200, 100);
                        n->setScale(2);
                        n->setRotation(90);
                    },
                    Vec2(0, 0), Vec2(150, 200)},
        MappingCase{"TheAnchorLandsOnThePosition",
                    [](Node* n) {
                        // The anchor in points is (10, 60), so that point lands on the position
                        // whatever the scale and rotation.
                        n->setAnchorPoint(Vec2(0.25f, 0.75f));
                        n->setContentSize(tessera::Size(40, 80));
                        n->setPosition(-7, 13);
                        n->setScale(3, 0.5f);
                        n->setRotation(33);
                    },
                    Vec2(10, 60), Vec2(-7, 13)},
        MappingCase{"AnchorIgnoredForPosition",
                    [](Node* n) {
                        // With the anchor ignored for position, the node's origin, not its anchor,
                        // lands on (10, 10).
                        n->setAnchorPoint(Vec2(0.5f, 0.5f));
                        n->setContentSize(tessera::Size(100, 50));
                        n->setPosition(10, 10);
                        n->setIgnoreAnchorPointForPosition(true);
                    },
                    Vec2(0, 0), Vec2(10, 10)},
        MappingCase{"SkewedAlongX", [](Node* n) { n->setSkewX(45); }, Vec2(0, 1), Vec2(1, 1)},
        MappingCase{"SkewedAboutTheAnchor",
                    [](Node* n) {
                        // Skew acts about the anchor (1, 1): (1, 0) lies (0, -1) from it, skews by
                        // tan 45 to (-1, -1), then moves to (4, 4).
                        n->setAnchorPoint(Vec2(0.5f, 0.5f));
                        n->setContentSize(tessera::Size(2, 2));
                        n->setPosition(5, 5);
                        n->setSkewX(45);
                    },
                    Vec2(1, 0), Vec2(4, 4)},
        MappingCase{"TurnedAboutTheYAxis",
                    [](Node* n) {
                        // Half a turn about y mirrors x and keeps y.
                        n->setRotation3D(tmVec3{0, 180, 0});
                    },
                    Vec2(1, 2), Vec2(-1, 2)},
        MappingCase{"AdditionalTransformAppliesFirst",
                    [](Node* n) {
                        // The extra translation applies in node space before the node's own
                        // transform: (0, 0) goes to (5, 0), turns to (0, -5) and moves to (10,
                        // -5); applied afterwards it would give (15, 0).
                        n->setPosition(10, 0);
                        n->setRotation(90);
                        const tmMat4 shift = translation(5, 0);
                        n->setAdditionalTransform(&shift);
                    },
                    Vec2(0, 0), Vec2(10, -5)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformFixture, NestedNodesComposeTheirTransformsUpToTheWorld) {
    // parent: (x, y) -> (100, 0) + 2 (y, -x); child: (x, y) -> (10, 0) + (-y, x);
    // grandchild: (x, y) -> (1, 1) + (x, y).
    Node* parent = makeNode("parent");
    parent->setPosition(100, 0);
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = makeNode("child");
    child->setPosition(10, 0);
    child->setRotation(-90);
    parent->addChild(child);
    Node* grandchild = makeNode("grandchild");
    grandchild->setPosition(1, 1);
    child->addChild(grandchild);

    struct Case {
        Vec2 local;
        Vec2 world;
    };
    // Traced for (0, 0): the grandchild gives (1, 1), the child (10, 0) + (-1, 1) = (9, 1), the
    // parent (100, 0) + 2 (1, -9) = (102, -18).
    for (const Case& c : std::vector<Case>{
             {Vec2(0, 0), Vec2(102, -18)}, {Vec2(2, 0), Vec2(106, -18)}, {Vec2(0, -5), Vec2(102, -28)}}) {
        // Each point is checked in both directions, through both the matrix-based conversions and
        // the affine transforms.
        EXPECT_POINT_NEAR(grandchild->convertToWorldSpace(c.local), c.world.x, c.world.y, "to world");
        EXPECT_POINT_NEAR(grandchild->convertToNodeSpace(c.world), c.local.x, c.local.y, "to node");
        EXPECT_POINT_NEAR(
            tessera::pointApplyAffineTransform(c.local, grandchild->getNodeToWorldAffineTransform()),
            c.world.x, c.world.y, "affine to world");
        EXPECT_POINT_NEAR(
            tessera::pointApplyAffineTransform(c.world, grandchild->getWorldToNodeAffineTransform()),
            c.local.x, c.local.y, "affine to node");
    }
}

TEST_F(TransformFixture, TheBoundingBoxIsTheTransformedContentInTheParentsSpace) {
    Node* node = makeNode();
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setContentSize(tessera::Size(100, 50));
    node->setPosition(200, 100);
    node->setRotation(90);

    // The 100 x 50 content's corners sit (±50, ±25) from the anchor. Turned clockwise they span
    // ±25 in x and ±50 in y around (200, 100), so the box runs x 175 to 225 and y 50 to 150, with
    // width and height swapped.
    const tessera::Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 175, kTolerance);
    EXPECT_NEAR(box.origin.y, 50, kTolerance);
    EXPECT_NEAR(box.size.width, 50, kTolerance);
    EXPECT_NEAR(box.size.height, 100, kTolerance);
}

// One setter call, and whether the next visit should report the transform as changed.
struct SetterCase {
    const char* name;
    std::function<void(Node*)> change;
    bool transformChanged;
};

void PrintTo(const SetterCase& c, std::ostream* os) {
    *os << c.name;
}

class SetterTest : public TransformFixture, public ::testing::WithParamInterface<SetterCase> {};

// The visit tells draw whether the transform changed since the last visit.
TEST_P(SetterTest, OnlyARealChangeMarksTheTransform) {
    JournalNode* node = makeNode();
    const tmMat4 root = identity();
    // Two visits are made so that the flag reflects a visit with nothing changed since the one
    // before, which the assertion requires before the setter is tried.
    node->visit(nullptr, root, false);
    node->visit(nullptr, root, false);
    ASSERT_FALSE(node->lastDrawTransformUpdated);

    GetParam().change(node);
    node->visit(nullptr, root, false);
    EXPECT_EQ(node->lastDrawTransformUpdated, GetParam().transformChanged);
}

// Each Same or Already case writes a value that leaves a fresh node's geometry as it was, and must
// not mark the transform. A position within a tiny epsilon of the old one counts as unchanged, and
// local z order does not count as geometry. Clearing the additional transform marks it even though
// none was set.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetterTest,
    ::testing::Values(
        SetterCase{"SamePosition", [](Node* n) { n->setPosition(0, 0); }, false},
        SetterCase{"PositionWithinEpsilon", [](Node* n) { n->setPosition(1e-8f, -1e-8f); }, false},
        SetterCase{"NewPositionX", [](Node* n) { n->setPositionX(1); }, true},
        SetterCase{"SameScale", [](Node* n) { n->setScale(1); }, false},
        SetterCase{"NewScaleY", [](Node* n) { n->setScaleY(2); }, true},
        SetterCase{"SameRotation", [](Node* n) { n->setRotation(0); }, false},
        SetterCase{"NewSkewX", [](Node* n) { n->setSkewX(10); }, true},
        SetterCase{"SameAnchor", [](Node* n) { n->setAnchorPoint(Vec2(0, 0)); }, false},
        SetterCase{"SameContentSize", [](Node* n) { n->setContentSize(tessera::Size(0, 0)); }, false},
        SetterCase{"NewContentSize", [](Node* n) { n->setContentSize(tessera::Size(10, 10)); }, true},
        SetterCase{"AlreadyVisible", [](Node* n) { n->setVisible(true); }, false},
        SetterCase{"SameIgnoreAnchor", [](Node* n) { n->setIgnoreAnchorPointForPosition(false); }, false},
        SetterCase{"LocalZOrderIsNotGeometry", [](Node* n) { n->setLocalZOrder(3); }, false},
        SetterCase{"PositionZ", [](Node* n) { n->setPositionZ(5); }, true},
        SetterCase{"Position3DWithTheSameXAndY",
                   [](Node* n) {
                       // Only z differs from the fresh node here, yet no change is expected,
                       // unlike PositionZ.
                       n->setPosition3D(tmVec3{0, 0, 5});
                   },
                   false},
        SetterCase{"AdditionalTransformTurnedOff", [](Node* n) { n->setAdditionalTransform(nullptr); },
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformFixture, PositionZSetsTheGlobalZOrderButPosition3DDoesNot) {
    Node* byPositionZ = makeNode();
    byPositionZ->setPositionZ(5);
    EXPECT_EQ(byPositionZ->getGlobalZOrder(), 5.0f);

    // Both nodes end with 5 as their z position, so only the setter used decides the global z
    // order.
    Node* byPosition3D = makeNode();
    byPosition3D->setPosition3D(tmVec3{1, 2, 5});
    EXPECT_EQ(byPosition3D->getPositionZ(), 5.0f);
    EXPECT_EQ(byPosition3D->getGlobalZOrder(), 0.0f);
}

// A setter call and the four values expected on the axes it writes.
struct UniformCase {
    const char* name;
    std::function<void(Node*)> change;
    float scaleX, scaleY, rotationSkewX, rotationSkewY;
};

void PrintTo(const UniformCase& c, std::ostream* os) {
    *os << c.name;
}

class UniformSetterTest : public TransformFixture, public ::testing::WithParamInterface<UniformCase> {};

// Each case first makes the axes differ while one already holds the value the uniform setter will
// write; the setter must still write the other, leaving both equal.
TEST_P(UniformSetterTest, AUniformSetterLeavesEveryAxisItCoversEqual) {
    Node* node = makeNode();
    GetParam().change(node);
    EXPECT_EQ(node->getScaleX(), GetParam().scaleX);
    EXPECT_EQ(node->getScaleY(), GetParam().scaleY);
    EXPECT_EQ(node->getRotationSkewX(), GetParam().rotationSkewX);
    EXPECT_EQ(node->getRotationSkewY(), GetParam().rotationSkewY);
}

INSTANTIATE_TEST_SUITE_P(Cases, UniformSetterTest,
                         ::testing::Values(UniformCase{"ScaleAfterScalingXToTheSameValue",
                                                       [](Node* n) {
                                                           // X already holds 2 when setScale(2) comes, while Y
                                                           // holds 3.
                                                           n->setScaleX(2);
                                                           n->setScaleY(3);
                                                           n->setScale(2);
                                                       },
                                                       2, 2, 0, 0},
                                           UniformCase{"RotationAfterSkewingYAlone",
                                                       [](Node* n) {
                                                           // Rotation skew X is still 0 when setRotation(0)
                                                           // comes; skew Y must still be reset.
                                                           n->setRotationSkewY(30);
                                                           n->setRotation(0);
                                                       },
                                                       1, 1, 0, 0},
                                           UniformCase{"Rotation3DAfterSkewingYAlone",
                                                       [](Node* n) {
                                                           // setRotation3D with a z angle of 0 must likewise
                                                           // reset skew Y.
                                                           n->setRotationSkewY(30);
                                                           n->setRotation3D(tmVec3{0, 0, 0});
                                                       },
                                                       1, 1, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransformFixture, TheParentToNodeTransformFollowsTheLatestChange) {
    Node* node = makeNode();
    node->setPosition(10, 0);
    // A translated node maps its position back to its origin.
    EXPECT_POINT_NEAR(transformPoint(node->getParentToNodeTransform(), Vec2(10, 0)), 0, 0, "first read");

    // The forward transform is not read between this setter and the inverse read, so the cached
    // inverse must be rebuilt from the setter alone.
    node->setPosition(20, 0);
    EXPECT_POINT_NEAR(transformPoint(node->getParentToNodeTransform(), Vec2(20, 0)), 0, 0,
                      "read right after a setter, before the transform itself was read");

    // Setting the forward transform whole must also drop the cached inverse.
    node->setNodeToParentTransform(translation(30, 0));
    EXPECT_POINT_NEAR(transformPoint(node->getParentToNodeTransform(), Vec2(30, 0)), 0, 0,
                      "read after the transform was set whole");
}

TEST_F(TransformFixture, NoPointConvertsIntoANodeScaledToNothing) {
    Node* parent = makeNode("parent");
    Node* node = makeNode();
    // The parent is fresh and untransformed, so world and parent space coincide.
    parent->addChild(node);
    // Scale 0 collapses the transform, which then has no true inverse; whatever the conversions
    // return for these points must lie outside the 100 x 100 content rect.
    node->setScale(0);
    const tessera::Rect content(0, 0, 100, 100);
    for (const Vec2& world : {Vec2(0, 0), Vec2(50, 50)}) {
        EXPECT_FALSE(content.containsPoint(node->convertToNodeSpace(world)));
        EXPECT_FALSE(content.containsPoint(transformPoint(node->getParentToNodeTransform(), world)));
    }
}

}  // namespace
