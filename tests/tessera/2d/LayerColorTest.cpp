#include "tessera/2d/LayerColor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/gl/GLFixture.h"
#include "tessera/2d/FadeOut.h"
#include "tessera/2d/FadeTo.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/ShaderCache.h"

namespace {

using tessera::Color4B;
using tessera::Color4F;
using tessera::LayerColor;
using tessera::Size;
using tessera::Vec2;
using testing_support::colourNear;
using testing_support::pixelAt;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kGreen(0, 255, 0, 255);

// Shows the corners a frame will draw.
class InspectedLayerColor : public LayerColor {
public:
    static InspectedLayerColor* create(const Color4B& color, float width, float height) {
        auto* layer = new InspectedLayerColor();
        return tessera::autoreleaseIfInitialised(layer, layer->initWithColor(color, width, height));
    }

    const Vec2& corner(int index) const { return _squareVertices[index]; }
    const Color4F& cornerColor(int index) const { return _squareColors[index]; }
};

// A solid square drawn through a quad command, as a sprite is.
class QuadNode : public tessera::Node {
public:
    static QuadNode* create(GLuint texture, Color4B colour, float size) {
        auto* node = new QuadNode(texture, colour, size);
        return tessera::autoreleaseIfInitialised(node, node->init());
    }

    void draw(tessera::Renderer* renderer, const tmMat4& transform, bool) override {
        _command.init(_globalZOrder, _texture,
                      tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP"),
                      tessera::BlendFunc::ALPHA_PREMULTIPLIED, &_quad, 1, transform);
        renderer->addCommand(&_command);
    }

private:
    QuadNode(GLuint texture, Color4B colour, float size) : _texture(texture) {
        _quad.tl = {{0.0f, size, 0.0f}, colour, {0.0f, 1.0f}};
        _quad.bl = {{0.0f, 0.0f, 0.0f}, colour, {0.0f, 0.0f}};
        _quad.tr = {{size, size, 0.0f}, colour, {1.0f, 1.0f}};
        _quad.br = {{size, 0.0f, 0.0f}, colour, {1.0f, 0.0f}};
        setContentSize(Size(size, size));
    }

    GLuint _texture;
    tessera::V3F_C4B_T2F_Quad _quad;
    tessera::QuadCommand _command;
};

class LayerColorTest : public testing_support::GLFixture {
protected:
    // A fresh running scene, entered.
    tessera::Scene* showScene() {
        tessera::Scene* scene = tessera::Scene::create();
        if (director->getRunningScene() == nullptr) {
            director->runWithScene(scene);
        } else {
            director->replaceScene(scene);
        }
        steps(2);
        return scene;
    }
};

TEST_F(LayerColorTest, KeepsOneFloatColourPerCornerAndMovesAllCornersButTheOrigin) {
    auto* layer = InspectedLayerColor::create(Color4B(255, 255, 255, 128), 300.0f, 200.0f);
    EXPECT_EQ(layer->getOpacity(), 128);
    for (int index = 0; index < 4; ++index) {
        EXPECT_FLOAT_EQ(layer->cornerColor(index).r, 1.0f);
        EXPECT_FLOAT_EQ(layer->cornerColor(index).a, 128.0f / 255.0f);
    }
    EXPECT_NEAR(layer->cornerColor(0).a, 0.502f, 0.001f);

    layer->setContentSize(Size(40.0f, 30.0f));
    EXPECT_TRUE(layer->corner(0).equals(Vec2(0.0f, 0.0f)));
    EXPECT_TRUE(layer->corner(1).equals(Vec2(40.0f, 0.0f)));
    EXPECT_TRUE(layer->corner(2).equals(Vec2(0.0f, 30.0f)));
    EXPECT_TRUE(layer->corner(3).equals(Vec2(40.0f, 30.0f)));

    EXPECT_TRUE(LayerColor::create(kBlue)->getContentSize().equals(Size(1136.0f, 640.0f)));
}

TEST_F(LayerColorTest, AFadeChangesTheCornersEveryFrame) {
    tessera::Scene* scene = showScene();
    auto* layer = InspectedLayerColor::create(Color4B(10, 20, 30, 255), 100.0f, 100.0f);
    scene->addChild(layer);
    layer->runAction(tessera::FadeOut::create(0.5f));

    std::vector<float> alphas;
    for (int frame = 0; frame < 32; ++frame) {
        step();
        alphas.push_back(layer->cornerColor(3).a);
    }
    // The first step shows the start; thirty frames of 1/60 s later it is gone.
    EXPECT_FLOAT_EQ(alphas.front(), 1.0f);
    for (size_t frame = 1; frame < 31; ++frame) {
        EXPECT_LT(alphas[frame], alphas[frame - 1]) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(alphas[30], 0.0f);
    EXPECT_FLOAT_EQ(layer->cornerColor(3).r, 10.0f / 255.0f);
}

struct PixelCase {
    const char* name;
    // Adds the nodes to the scene.
    std::function<void(tessera::Scene*, GLuint white)> build;
    // Points from the lower-left corner and the colours expected there.
    std::vector<std::pair<Vec2, Color4B>> expected;
    int drawCalls;
};

TEST_F(LayerColorTest, DrawsItsRectangleUnderAndOverOtherDrawings) {
    const std::vector<PixelCase> cases = {
        {"AnOpaqueLayerUnderAQuad",
         [](tessera::Scene* scene, GLuint white) {
             scene->addChild(LayerColor::create(kBlue), 0);
             auto* quad = QuadNode::create(white, kRed, 200.0f);
             quad->setPosition(100.0f, 100.0f);
             scene->addChild(quad, 1);
         },
         {{Vec2(200.0f, 200.0f), kRed}, {Vec2(600.0f, 400.0f), kBlue}, {Vec2(50.0f, 50.0f), kBlue}},
         2},
        {"AHalfTransparentLayerOverAQuad",
         [](tessera::Scene* scene, GLuint white) {
             auto* quad = QuadNode::create(white, kRed, 200.0f);
             quad->setPosition(100.0f, 100.0f);
             scene->addChild(quad, 0);
             scene->addChild(LayerColor::create(Color4B(255, 255, 255, 128)), 1);
         },
         // Source alpha over what is there: 128/255 white on red, and on black.
         {{Vec2(200.0f, 200.0f), Color4B(255, 128, 128, 255)},
          {Vec2(600.0f, 400.0f), Color4B(128, 128, 128, 255)}},
         2},
        {"ASmallLayerAtItsPositionWithItsLaterColour",
         [](tessera::Scene* scene, GLuint) {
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
         [](tessera::Scene* scene, GLuint) {
             auto* layer = LayerColor::create(kBlue);
             layer->setOpacity(0);
             scene->addChild(layer);
         },
         {{Vec2(568.0f, 320.0f), kBlack}},
         1},
    };

    const GLuint white = makeSolidTexture(Color4B(255, 255, 255, 255));
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.build(showScene(), white);
        step();
        const host::Frame frame = readFrame();
        for (const auto& [point, colour] : c.expected) {
            EXPECT_TRUE(
                colourNear(pixelAt(frame, static_cast<int>(point.x), static_cast<int>(point.y)), colour))
                << "at " << point.x << ", " << point.y;
        }
        EXPECT_EQ(director->getRenderer()->getDrawnBatches(), c.drawCalls);
    }
}

}  // namespace
