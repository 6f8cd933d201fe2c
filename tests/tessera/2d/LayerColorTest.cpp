/*
 * Tests a coloured rectangle layer through its per-corner vertex and colour arrays, its GL buffer
 * use and the pixels it draws. InspectedLayerColor exposes the four corners and their float
 * colours, so tests can read what the next draw will upload. The fixture's step() advances one
 * frame and drawFrame() gives back the rendered pixels. The corner order is origin, lower-right,
 * upper-left, upper-right, which the first test checks. Each pixel case starts from a freshly
 * entered scene, so nodes from earlier cases do not draw.
 */
#include "tessera/2d/LayerColor.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "support/gl/GLCallCounter.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"

namespace {

using tessera::Color4B;
using tessera::Color4F;
using tessera::LayerColor;
using tessera::Size;
using tessera::Vec2;
using testing_support::colourNear;
using testing_support::GLCall;
using testing_support::GLCallCounter;
using testing_support::pixelAt;

using testing_support::kBlack;
using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;

// Shows the corners a frame will draw.
class InspectedLayerColor : public LayerColor {
public:
    static InspectedLayerColor* create(const Color4B& color, float width, float height) {
        auto* layer = new InspectedLayerColor();
        return tessera::autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
    }

    // Valid indexes are 0 to 3; nothing checks the range, so callers must keep to it.
    const Vec2& corner(int index) const { return _squareVertices[index]; }
    const Color4F& cornerColor(int index) const { return _squareColors[index]; }
};

class LayerColorTest : public testing_support::SpriteFixture {
protected:
    // A fresh running scene, entered.
    tessera::Scene* showScene() {
        tessera::Scene* fresh = tessera::Scene::create();
        director->replaceScene(fresh);
        step();
        return fresh;
    }

    // A 200 x 200 red sprite with its lower-left corner at (100, 100).
    static tessera::Sprite* redSquare() {
        tessera::Sprite* sprite = tessera::Sprite::create("red.png");
        sprite->setPosition(200.0f, 200.0f);
        return sprite;
    }
};

TEST_F(LayerColorTest, KeepsOneFloatColourPerCornerAndMovesAllCornersButTheOrigin) {
    // Alpha 128 as a byte becomes 128/255 in each corner's float colour, about 0.502, and the
    // layer's opacity reads back as the same byte.
    auto* layer = InspectedLayerColor::create(Color4B(255, 255, 255, 128), 300.0f, 200.0f);
    EXPECT_EQ(layer->getOpacity(), 128);
    for (int index = 0; index < 4; ++index) {
        EXPECT_FLOAT_EQ(layer->cornerColor(index).r, 1.0f);
        EXPECT_FLOAT_EQ(layer->cornerColor(index).a, 128.0f / 255.0f);
    }
    EXPECT_NEAR(layer->cornerColor(0).a, 0.502f, 0.001f);

    // Resizing moves corners 1 to 3 to the new width and height, while corner 0 stays at the local
    // origin.
    layer->setContentSize(Size(40.0f, 30.0f));
    EXPECT_TRUE(layer->corner(0).equals(Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(layer->corner(1).equals(Vec2(40.0f, 0.0f)));
    EXPECT_TRUE(layer->corner(2).equals(Vec2(0.0f, 30.0f)));
    EXPECT_TRUE(layer->corner(3).equals(Vec2(40.0f, 30.0f)));

    // Without a size, the layer takes the window's size of 1136 by 640.
    EXPECT_TRUE(LayerColor::create(kBlue)->getContentSize().equals(Size(1136.0f, 640.0f)));
}

TEST_F(LayerColorTest, AFadeChangesTheCornersEveryFrame) {
    // Red is set to 10, so the last check can show that the fade changes only alpha.
    auto* layer = InspectedLayerColor::create(Color4B(10, 20, 30, 255), 100.0f, 100.0f);
    scene->addChild(layer);
    layer->runAction(tessera::FadeOut::create(0.5f));

    std::vector<float> alphas;
    // Takes 32 steps: index 0 is the frame the action starts, indexes 1 to 30 cover 0.5 s at 1/60
    // s per frame, and index 31 is one frame past the end.
    for (int frame = 0; frame < 32; ++frame) {
        step();
        alphas.push_back(layer->cornerColor(3).a);
    }
    // The first step shows the start; thirty frames of 1/60 s later it is gone.
    EXPECT_FLOAT_EQ(alphas.front(), 1.0f);
    // Alpha must fall on every frame of the fade, so the corner colours are refreshed each frame,
    // not only when the action ends.
    for (size_t frame = 1; frame < 31; ++frame) {
        EXPECT_LT(alphas[frame], alphas[frame - 1]) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(alphas[30], 0.0f);
    EXPECT_FLOAT_EQ(layer->cornerColor(3).r, 10.0f / 255.0f);
}

// Mesa's no-op driver, which the game's tests run on, corrupts the heap when
// it draws from client arrays, and never frees buffer storage a draw has read.
TEST_F(LayerColorTest, DrawsItsCornersFromABufferObjectWhoseStorageIsMadeOnce) {
    LayerColor* layer = LayerColor::create(kBlue, 100.0f, 100.0f);
    scene->addChild(layer);
    step();
    // GL reports a nonzero buffer binding for an attribute only if a buffer object was bound when
    // its pointer was set; zero would mean the data came from client-side arrays.
    for (GLuint attribute :
         {tessera::GLProgram::VERTEX_ATTRIB_POSITION, tessera::GLProgram::VERTEX_ATTRIB_COLOR}) {
        GLint buffer = 0;
        glGetVertexAttribiv(attribute, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        EXPECT_NE(buffer, 0) << "attribute " << attribute;
    }

    // A colour change alone still makes the next frame upload both arrays. The counts show that
    // both uploads go through glBufferSubData into existing storage, and that no new storage is
    // allocated with glBufferData.
    layer->setColor(tessera::Color3B(0, 255, 0));
    GLCallCounter calls;
    step();
    EXPECT_EQ(calls.count(GLCall::BufferSubData), 2) << "positions, then colours";
    EXPECT_EQ(calls.count(GLCall::BufferData), 0);
}

struct PixelCase {
    const char* name;
    // Adds the nodes to the scene.
    std::function<void(tessera::Scene*)> build;
    // Points from the lower-left corner and the colours expected there.
    std::vector<std::pair<Vec2, Color4B>> expected;
    // The number of batches the renderer should report for the frame.
    int drawCalls;
};

TEST_F(LayerColorTest, DrawsItsRectangleUnderAndOverSprites) {
    writeSolidPNG("red.png", 200, 200, kRed);
    const std::vector<PixelCase> cases = {
        {"AnOpaqueLayerUnderASprite",
         [](tessera::Scene* scene) {
             // The layer fills the window at z 0 and the sprite draws over it at z 1, so the
             // square's centre is red and everything else is blue, in two batches.
             scene->addChild(LayerColor::create(kBlue), 0);
             scene->addChild(redSquare(), 1);
         },
         {{Vec2(200.0f, 200.0f), kRed}, {Vec2(600.0f, 400.0f), kBlue}, {Vec2(50.0f, 50.0f), kBlue}},
         2},
        {"AHalfTransparentLayerOverASprite",
         [](tessera::Scene* scene) {
             scene->addChild(redSquare(), 0);
             // The layer is added after the sprite at z 1, so it blends over it. With a = 128/255,
             // red becomes (255, 255a, 255a) ≈ (255, 128, 128), and black becomes 128 in each
             // channel.
             scene->addChild(LayerColor::create(Color4B(255, 255, 255, 128)), 1);
         },
         // Source alpha over what is there: 128/255 white on red, and on black.
         {{Vec2(200.0f, 200.0f), Color4B(255, 128, 128, 255)},
          {Vec2(600.0f, 400.0f), Color4B(128, 128, 128, 255)}},
         2},
        {"ASmallLayerAtItsPositionWithItsLaterColour",
         [](tessera::Scene* scene) {
             // A layer ignores its anchor for position, so at (500, 50) it spans x 500..800 and y
             // 50..150. The probes sit 10 inside two corners, and just outside the left, right and
             // top edges. The colour is set after creation to show that the later colour reaches
             // the corners.
             auto* layer = LayerColor::create(kRed, 300.0f, 100.0f);
             layer->setPosition(500.0f, 50.0f);
             layer->setColor(tessera::Color3B(0, 255, 0));
             scene->addChild(layer);
         },
         {{Vec2(510.0f, 60.0f), kGreen},
          {Vec2(790.0f, 140.0f), kGreen},
          {Vec2(490.0f, 100.0f), kBlack},
          {Vec2(810.0f, 100.0f), kBlack},
          {Vec2(650.0f, 160.0f), kBlack}},
         1},
        {"ATransparentLayerDrawsNothingVisible",
         [](tessera::Scene* scene) {
             auto* layer = LayerColor::create(kBlue);
             // Opacity 0 still draws: one batch is counted, while the centre stays at the black
             // clear colour.
             layer->setOpacity(0);
             scene->addChild(layer);
         },
         {{Vec2(568.0f, 320.0f), kBlack}},
         1},
    };

    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds on a newly entered scene, which replaces the previous case's scene and
        // its nodes.
        c.build(showScene());
        const host::Frame frame = drawFrame();
        for (const auto& [point, colour] : c.expected) {
            EXPECT_TRUE(
                colourNear(pixelAt(frame, static_cast<int>(point.x), static_cast<int>(point.y)), colour))
                << "at " << point.x << ", " << point.y;
        }
        // Read after drawFrame, so the count belongs to this case's frame.
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), c.drawCalls);
    }
}

}  // namespace
