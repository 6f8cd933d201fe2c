// The shortcuts taken for 2-D affine transforms (the node-to-parent transform
// of a node without rotation or skew, the visit's model-view product, the
// culling test and the renderer's corner transform) against the full 4x4
// results, within single-precision rounding.

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Matrices.h"
#include "SpriteFixture.h"
#include "support/gl/BufferUploadRecorder.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/tmMat4.h"
#include "tessera/foundation/tmVec3.h"
#include "tessera/foundation/tmVec4.h"

namespace {

using tessera::Node;
using tessera::Sprite;
using tessera::V3F_C4B_T2F;
using tessera::V3F_C4B_T2F_Quad;
using tessera::Vec2;
using testing_support::identity;
using testing_support::translation;

// π/180 as a float, turning the degree angles the node stores into radians.
constexpr float kRadiansPerDegree = 0.0174532924f;

// Returns the product by value so products can nest inside one expression.
tmMat4 product(const tmMat4& left, const tmMat4& right) {
    tmMat4 result;
    tmMat4Multiply(&result, &left, &right);
    return result;
}

// Moved by the anchor, skewed, rotated and scaled, then translated: the node's
// transform as a product of full matrices, for nodes without 3-D rotations.
tmMat4 fullNodeToParent(Node* node) {
    const Vec2 anchor = node->getAnchorPointInPoints();
    Vec2 position = node->getPosition();
    if (node->isIgnoreAnchorPointForPosition()) {
        // Adding the anchor here cancels the final translation by -anchor, so an anchor-ignoring
        // node's origin sits at its position.
        position = position + anchor;
    }
    tmMat4 rotatedAndScaled = identity();
    const float skewX = node->getRotationSkewX() * kRadiansPerDegree;
    const float skewY = node->getRotationSkewY() * kRadiansPerDegree;
    // Rotation skew Y drives the first column and X the second; equal angles give a plain
    // rotation, unequal ones a skewed rotation.
    rotatedAndScaled.mat[0] = std::cos(skewY) * node->getScaleX();
    rotatedAndScaled.mat[1] = std::sin(-skewY) * node->getScaleX();
    rotatedAndScaled.mat[4] = -std::sin(-skewX) * node->getScaleY();
    rotatedAndScaled.mat[5] = std::cos(skewX) * node->getScaleY();
    rotatedAndScaled.mat[10] = node->getScaleZ();
    tmMat4 skew = identity();
    // Skew angles become shear factors through their tangents.
    skew.mat[1] = std::tan(node->getSkewY() * kRadiansPerDegree);
    skew.mat[4] = std::tan(node->getSkewX() * kRadiansPerDegree);
    // Composed as translate(position) · rotate-and-scale · skew · translate(-anchor), the order
    // the reference model applies.
    return product(
        product(product(translation(position.x, position.y, node->getPositionZ()), rotatedAndScaled), skew),
        translation(-anchor.x, -anchor.y));
}

::testing::AssertionResult nearlyEqual(const tmMat4& actual, const tmMat4& expected) {
    for (int element = 0; element < 16; ++element) {
        // The tolerance is relative to the element's size but at least 1e-5 absolute, so near-zero
        // entries are not held to an impossible bound; an element of 600 allows 0.006.
        const float bound = 1e-5f * std::max(1.0f, std::fabs(expected.mat[element]));
        if (std::fabs(actual.mat[element] - expected.mat[element]) > bound) {
            return ::testing::AssertionFailure() << "element " << element << " is " << actual.mat[element]
                                                 << ", the full product " << expected.mat[element];
        }
    }
    return ::testing::AssertionSuccess();
}

// How the node is placed: position, anchor, rotations, skews, scales.
struct Placement {
    const char* name;
    Vec2 position;
    Vec2 anchor;
    // Rotation-skew angles in degrees; equal values mean an ordinary rotation.
    float rotationX;
    float rotationY;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    // Defaults to false so table rows may leave it out.
    bool ignoreAnchor = false;
};

void place(Node* node, const Placement& placement) {
    node->setPosition(placement.position);
    node->setAnchorPoint(placement.anchor);
    node->setRotationSkewX(placement.rotationX);
    node->setRotationSkewY(placement.rotationY);
    node->setSkewX(placement.skewX);
    node->setSkewY(placement.skewY);
    node->setScaleX(placement.scaleX);
    node->setScaleY(placement.scaleY);
    node->setIgnoreAnchorPointForPosition(placement.ignoreAnchor);
}

const Placement kPlacements[] = {
    {"moved", {300, 200}, {0.5f, 0.5f}, 0, 0, 0, 0, 1, 1},
    {"scaled", {500, 300}, {0.25f, 0.75f}, 0, 0, 0, 0, 2.5f, 0.5f},
    {"flipped by its scale", {400, 250}, {0.5f, 0.5f}, 0, 0, 0, 0, -1, 1},
    {"upside down", {400, 250}, {0.3f, 0.5f}, 0, 0, 0, 0, 1.5f, -2},
    {"anchored at its corner", {100, 100}, {0, 0}, 0, 0, 0, 0, 3, 3},
    {"anchor ignored", {120, 80}, {0.5f, 0.5f}, 0, 0, 0, 0, 2, 2, true},
    {"rotated", {600, 320}, {0.5f, 0.5f}, 33, 33, 0, 0, 1, 1},
    {"rotated and scaled", {600, 320}, {0.2f, 0.9f}, -120, -120, 0, 0, 1.7f, 0.6f},
    {"rotation skewed", {500, 300}, {0.5f, 0.5f}, 10, 40, 0, 0, 1, 1},
    {"skewed", {500, 300}, {0.5f, 0.5f}, 0, 0, 20, -15, 1, 1},
    {"skewed, rotated and flipped", {500, 300}, {0.4f, 0.6f}, 75, 75, 12, 30, -1.25f, 0.8f},
};

using AffineFastPathTest = testing_support::SpriteFixture;

TEST_F(AffineFastPathTest, TheNodeToParentTransformIsTheFullProductOfItsParts) {
    for (const Placement& placement : kPlacements) {
        Node* node = Node::create();
        // Anchor points become points through the content size: anchor (0.5, 0.5) on 60 × 40 gives
        // (30, 20).
        node->setContentSize(tessera::Size(60, 40));
        place(node, placement);
        EXPECT_TRUE(nearlyEqual(node->getNodeToParentTransform(), fullNodeToParent(node))) << placement.name;
    }
}

::testing::AssertionResult sameVertex(const V3F_C4B_T2F& actual, const V3F_C4B_T2F& corner,
                                      const tmMat4& world) {
    tmVec3 expected;
    tmVec3Transform(&expected, &corner.vertices, &world);
    // An absolute bound, since vertex coordinates here reach hundreds of points after several
    // nested transforms.
    const float bound = 2e-4f;
    if (std::fabs(actual.vertices.x - expected.x) > bound ||
        std::fabs(actual.vertices.y - expected.y) > bound ||
        std::fabs(actual.vertices.z - expected.z) > bound) {
        return ::testing::AssertionFailure() << "at (" << actual.vertices.x << ", " << actual.vertices.y
                                             << ", " << actual.vertices.z << "), the full transform gives ("
                                             << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    // Placement must move only the positions; the red and alpha channels and both texture
    // coordinates must match the local corner exactly.
    if (actual.colors.r != corner.colors.r || actual.colors.a != corner.colors.a ||
        actual.texCoords.u != corner.texCoords.u || actual.texCoords.v != corner.texCoords.v) {
        return ::testing::AssertionFailure() << "the colour or texture coordinate changed";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(AffineFastPathTest, SpritesUnderNestedParentsLandWhereTheFullMatricesPutThem) {
    writeSolidPNG("box.png", 24, 16, testing_support::kRed);

    // Parents: turned and scaled, skewed and flipped inside it, and one
    // turned about the x axis, whose transforms are not 2-D affine.
    Node* turned = Node::create();
    place(turned, {"turned parent", {568, 320}, {0, 0}, 25, 25, 0, 0, 1.2f, 0.9f});
    Node* skewed = Node::create();
    place(skewed, {"skewed parent", {40, -30}, {0, 0}, 0, 0, 15, 0, -1, 1});
    Node* tilted = Node::create();
    place(tilted, {"tilted parent", {300, 400}, {0, 0}, 0, 0, 0, 0, 1, 1});
    // A rotation about the x axis makes this parent's transform leave the 2-D affine form, so the
    // general path is checked too.
    tilted->setRotation3D({30, 0, 10});
    scene->addChild(turned);
    turned->addChild(skewed);
    scene->addChild(tilted);

    std::vector<std::pair<Sprite*, std::vector<Node*>>> sprites;
    int index = 0;
    // Each of the eleven placements goes under each of four parents, 44 sprites in all.
    for (Node* parent : {static_cast<Node*>(scene), turned, skewed, tilted}) {
        for (const Placement& placement : kPlacements) {
            Sprite* sprite = Sprite::create("box.png");
            ASSERT_NE(sprite, nullptr);
            Placement near = placement;
            // Under a parent the positions shrink to a fifth, keeping the sprites close to the
            // parent's origin.
            near.position = Vec2(placement.position.x * 0.2f, placement.position.y * 0.2f);
            place(sprite, parent == scene ? placement : near);
            // A depth of its own, which leaves the drawing order as it is.
            sprite->setPosition3D({sprite->getPositionX(), sprite->getPositionY(), 3.0f * (index % 3)});
            sprite->setFlippedX(index++ % 2 == 1);
            parent->addChild(sprite);
            std::vector<Node*> chain;
            // The chain is built root first, scene down to the sprite, the order the world matrix
            // multiplies in.
            for (Node* ancestor = sprite; ancestor != nullptr; ancestor = ancestor->getParent()) {
                chain.insert(chain.begin(), ancestor);
            }
            sprites.emplace_back(sprite, chain);
        }
    }
    // Drawn in the order of the visit: the scene's children in the order
    // they came, the skewed parent first inside the turned one.
    auto rank = [&](const Sprite* sprite) {
        const Node* parent = sprite->getParent();
        return parent == skewed ? 0 : parent == turned ? 1 : parent == tilted ? 2 : 3;
    };
    // A stable sort keeps the placement order within each parent's group.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [&rank](const auto& a, const auto& b) { return rank(a.first) < rank(b.first); });

    tessera::Renderer* renderer = director->getRenderer();
    // Created before the visit so it captures the vertex upload made during render.
    const testing_support::BufferUploadRecorder uploads;
    scene->visit(renderer, identity(), true);
    renderer->render();

    // Every sprite lies inside the window, so each has its quad.
    ASSERT_EQ(renderer->getDrawnVertices(), static_cast<int>(sprites.size() * 6));
    ASSERT_EQ(uploads.arrayBuffer().size(), sprites.size() * sizeof(V3F_C4B_T2F_Quad));
    std::vector<V3F_C4B_T2F_Quad> uploaded(sprites.size());
    // The recorded bytes are copied into quads; the size check above makes the copy fit exactly.
    std::memcpy(uploaded.data(), uploads.arrayBuffer().data(), uploads.arrayBuffer().size());
    for (size_t drawn = 0; drawn < sprites.size(); ++drawn) {
        const auto& [sprite, chain] = sprites[drawn];
        tmMat4 world = identity();
        for (Node* node : chain) {
            // Multiplying the node-to-parent matrices from the scene down gives each sprite's full
            // world transform.
            world = product(world, node->getNodeToParentTransform());
        }
        const V3F_C4B_T2F_Quad& actual = uploaded[drawn];
        // getQuad holds the corners in the sprite's own space, before any parent transform.
        const V3F_C4B_T2F_Quad& corners = sprite->getQuad();
        SCOPED_TRACE("sprite " + std::to_string(drawn) + " in the order of drawing");
        EXPECT_TRUE(sameVertex(actual.tl, corners.tl, world));
        EXPECT_TRUE(sameVertex(actual.bl, corners.bl, world));
        EXPECT_TRUE(sameVertex(actual.tr, corners.tr, world));
        EXPECT_TRUE(sameVertex(actual.br, corners.br, world));
    }
}

// The culling test as the full 4x4 product gives it: the centre is
// (hx, hy, 0, 1) times the whole matrix.
bool fullVisibility(const tmMat4& transform, const tessera::Size& size) {
    // Half the 1136 × 640 window the test expects.
    const float halfWidth = 1136 / 2.0f;
    const float halfHeight = 640 / 2.0f;
    const float hx = size.width / 2.0f;
    const float hy = size.height / 2.0f;
    tmVec4 centre{hx, hy, 0.0f, 1.0f};
    tmVec4MultiplyMat4(&centre, &centre, &transform);
    const float* m = transform.mat;
    // The box's half extents projected onto the screen axes: the larger of its two diagonal
    // projections.
    const float ex = std::max(std::fabs(hx * m[0] + hy * m[4]), std::fabs(hx * m[0] - hy * m[4]));
    const float ey = std::max(std::fabs(hx * m[1] + hy * m[5]), std::fabs(hx * m[1] - hy * m[5]));
    // Strict comparisons count a box that only touches an edge as culled.
    return std::fabs(centre.x - halfWidth) - ex < halfWidth &&
           std::fabs(centre.y - halfHeight) - ey < halfHeight;
}

TEST_F(AffineFastPathTest, CullingAgreesWithTheFullTransformAcrossEveryEdge) {
    const tessera::Size size(60, 40);
    tessera::Renderer* renderer = director->getRenderer();
    int visible = 0;
    int culled = 0;
    for (const Placement& placement : kPlacements) {
        Node* node = Node::create();
        node->setContentSize(size);
        place(node, placement);
        tmMat4 transform = node->getNodeToParentTransform();
        // Slid from well outside the left and bottom edges to well outside
        // the right and top ones, in quarter points.
        for (float offset = -120.0f; offset <= 1256.0f; offset += 0.25f) {
            // Only the translation is overwritten; rotation, scale and skew stay, so each
            // placement crosses every edge.
            transform.mat[12] = offset;
            // y moves in the window's aspect ratio, so the box crosses the bottom and top edges
            // along with the left and right.
            transform.mat[13] = offset * 640.0f / 1136.0f;
            const bool expected = fullVisibility(transform, size);
            ASSERT_EQ(renderer->checkVisibility(transform, size), expected)
                << placement.name << " at " << offset;
            (expected ? visible : culled) += 1;
        }
    }
    // Both counts above zero show the sweep really produced visible and culled positions.
    EXPECT_GT(visible, 0);
    EXPECT_GT(culled, 0);
}

}  // namespace
