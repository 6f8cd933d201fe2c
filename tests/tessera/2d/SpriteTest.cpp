/*
 * Tests sprites on the sprite fixture, which writes PNG files that Sprite::create finds by name
 * and can draw a frame and read it back. Most tests run a table of cases, each on a fresh sprite.
 * Some read the quad's vertices, texture coordinates and colours straight from the sprite, others
 * draw it on the black window and sample pixels, and one counts the batches and vertices the
 * renderer reports. texCoordsAre compares coordinates exactly and prints both pairs on failure;
 * rawTexture makes white textures flagged premultiplied or straight for the blending cases.
 */
#include "tessera/2d/Sprite.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/SpriteFrame.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Configuration.h"

namespace {

using tessera::BlendFunc;
using tessera::Color3B;
using tessera::Color4B;
using tessera::Rect;
using tessera::Size;
using tessera::Sprite;
using tessera::SpriteFrame;
using tessera::Tex2F;
using tessera::Texture2D;
using tessera::Vec2;
using testing_support::colourNear;
using testing_support::kBlack;
using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;
using testing_support::kYellow;
using testing_support::pixelAt;
using testing_support::StdoutCapture;

std::string describe(const Tex2F& coords) {
    return "(" + std::to_string(coords.u) + ", " + std::to_string(coords.v) + ")";
}

::testing::AssertionResult texCoordsAre(const Tex2F& actual, float u, float v) {
    // No tolerance: the expected coordinates are quarters, halves and multiples of 1/128, and the
    // sprite has to produce exactly those floats.
    if (actual.u == u && actual.v == v) {
        return ::testing::AssertionSuccess();
    }
    // std::to_string prints six decimals, enough to tell the expected fractions apart in the
    // failure message.
    return ::testing::AssertionFailure() << describe(actual) << " is not " << describe({u, v});
}

bool sameBlend(const BlendFunc& a, const BlendFunc& b) {
    // Only the source and destination factors are compared.
    return a.src == b.src && a.dst == b.dst;
}

class SpriteTest : public testing_support::SpriteFixture {
protected:
    // Loads the named file through the director's texture cache; used to give a frame a texture
    // other than the sprite's own.
    Texture2D* texture(const std::string& name) { return director->getTextureCache()->addImage(name); }

    // A texture of the given bytes, marked as premultiplied or not.
    Texture2D* rawTexture(const std::string& key, bool premultiplied) {
        // 64 bytes, 4 × 4 pixels of four 0xFF bytes each: opaque white, so the two textures differ
        // only in key and premultiplied flag.
        const std::vector<unsigned char> pixels(4 * 4 * 4, 0xFF);
        auto* image = new tessera::Image();
        EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), 4, 4, 8,
                                           premultiplied));
        // The texture is kept under key; this function's own reference to the image made with new
        // is dropped right after.
        Texture2D* made = director->getTextureCache()->addImage(image, key);
        image->release();
        return made;
    }
};

TEST_F(SpriteTest, FillsItsQuadFromTheTextureRectangleItsFlipAndTheFramesTrim) {
    writeSolidPNG("wide.png", 100, 50, kRed);
    writeSolidPNG("square.png", 128, 128, kRed);
    // One texel of the 128-wide square.png as a texture coordinate.
    const float e = 1.0f / 128.0f;

    struct Case {
        const char* name;
        const char* file;
        std::function<void(Sprite*)> change;
        Size contentSize;
        Vec2 bottomLeft;
        Vec2 topRight;
        // bottom-left, bottom-right, top-left, top-right
        Tex2F coords[4];
    };
    // v is 0 at the picture's top row, so the whole texture puts v = 1 at the bottom vertices;
    // flipping X swaps u between left and right. In "part", Rect(25, 0, 50, 25) on the 100 × 50
    // texture gives u from 25/100 = 0.25 to 75/100 = 0.75 and v from 0 to 25/50 = 0.5, and the
    // content size becomes the rectangle's.
    const std::vector<Case> cases = {
        {"whole texture",
         "wide.png",
         [](Sprite*) {},
         Size(100, 50),
         Vec2(0, 0),
         Vec2(100, 50),
         {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {"flipped",
         "wide.png",
         [](Sprite* s) { s->setFlippedX(true); },
         Size(100, 50),
         Vec2(0, 0),
         Vec2(100, 50),
         {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
        {"flipped and back",
         "wide.png",
         [](Sprite* s) {
             s->setFlippedX(true);
             // Flipping back must restore the unflipped coordinates exactly.
             s->setFlippedX(false);
         },
         Size(100, 50),
         Vec2(0, 0),
         Vec2(100, 50),
         {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},
        {"part",
         "wide.png",
         [](Sprite* s) { s->setTextureRect(Rect(25, 0, 50, 25)); },
         Size(50, 25),
         Vec2(0, 0),
         Vec2(50, 25),
         {{0.25f, 0.5f}, {0.75f, 0.5f}, {0.25f, 0}, {0.75f, 0}}},
        {"rotated",
         "square.png",
         [](Sprite* s) { s->setTextureRect(Rect(10, 20, 30, 40), true, Size(30, 40)); },
         Size(30, 40),
         Vec2(0, 0),
         Vec2(30, 40),
         {{10 * e, 20 * e}, {10 * e, 50 * e}, {50 * e, 20 * e}, {50 * e, 50 * e}}},
        {"rotated and flipped",
         "square.png",
         [](Sprite* s) {
             // The rectangle lies turned in the texture: the 30 × 40 content takes u from 10e to
             // 10e + 40e and v from 20e to 20e + 30e, so width and height swap in texels.
             s->setTextureRect(Rect(10, 20, 30, 40), true, Size(30, 40));
             // On the rotated quad the flip moves v rather than u: bottom-left and bottom-right
             // trade (10e, 20e) and (10e, 50e).
             s->setFlippedX(true);
         },
         Size(30, 40),
         Vec2(0, 0),
         Vec2(30, 40),
         {{10 * e, 50 * e}, {10 * e, 20 * e}, {50 * e, 50 * e}, {50 * e, 20 * e}}},
        {"trimmed frame",
         "square.png",
         [](Sprite* s) {
             // The 20 × 10 picture sits centred in a 40 × 30 content area and is moved by the
             // offset: x = (40 − 20) / 2 + 3 = 13 to 33, y = (30 − 10) / 2 − 2 = 8 to 18.
             s->setSpriteFrame(SpriteFrame::createWithTexture(s->getTexture(), Rect(0, 0, 20, 10), false,
                                                              Vec2(3, -2), Size(40, 30)));
         },
         Size(40, 30),
         Vec2(13, 8),
         Vec2(33, 18),
         {{0, 10 * e}, {20 * e, 10 * e}, {0, 0}, {20 * e, 0}}},
        {"trimmed frame, flipped",
         "square.png",
         [](Sprite* s) {
             s->setSpriteFrame(SpriteFrame::createWithTexture(s->getTexture(), Rect(0, 0, 20, 10), false,
                                                              Vec2(3, -2), Size(40, 30)));
             // The flip mirrors the offset too: x = (40 − 20) / 2 − 3 = 7 to 27, and u runs from
             // 20e back to 0.
             s->setFlippedX(true);
         },
         Size(40, 30),
         Vec2(7, 8),
         Vec2(27, 18),
         {{20 * e, 10 * e}, {0, 10 * e}, {20 * e, 0}, {0, 0}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sprite per case, so no flip or rectangle from an earlier case carries over.
        Sprite* sprite = Sprite::create(c.file);
        ASSERT_NE(sprite, nullptr);
        c.change(sprite);
        const tessera::V3F_C4B_T2F_Quad& quad = sprite->getQuad();
        EXPECT_TRUE(sprite->getContentSize().equals(c.contentSize));
        EXPECT_EQ(sprite->getAnchorPoint().x, 0.5f);
        EXPECT_EQ(sprite->getAnchorPoint().y, 0.5f);
        // Vertices are in the sprite's own space, before anchor and position, so bottom-left is
        // (0, 0) unless the frame is trimmed; bottom-right and top-left must share its edges.
        EXPECT_EQ(quad.bl.vertices.x, c.bottomLeft.x);
        EXPECT_EQ(quad.bl.vertices.y, c.bottomLeft.y);
        EXPECT_EQ(quad.tr.vertices.x, c.topRight.x);
        EXPECT_EQ(quad.tr.vertices.y, c.topRight.y);
        EXPECT_EQ(quad.br.vertices.x, c.topRight.x);
        EXPECT_EQ(quad.br.vertices.y, c.bottomLeft.y);
        EXPECT_EQ(quad.tl.vertices.x, c.bottomLeft.x);
        EXPECT_EQ(quad.tl.vertices.y, c.topRight.y);
        EXPECT_TRUE(texCoordsAre(quad.bl.texCoords, c.coords[0].u, c.coords[0].v));
        EXPECT_TRUE(texCoordsAre(quad.br.texCoords, c.coords[1].u, c.coords[1].v));
        EXPECT_TRUE(texCoordsAre(quad.tl.texCoords, c.coords[2].u, c.coords[2].v));
        EXPECT_TRUE(texCoordsAre(quad.tr.texCoords, c.coords[3].u, c.coords[3].v));
    }
}

TEST_F(SpriteTest, BlendsAndColoursAsItsTexturesAlphaWants) {
    writeSolidPNG("plain.png", 4, 4, kRed);
    Texture2D* premultiplied = rawTexture("premultiplied", true);
    Texture2D* straight = rawTexture("straight", false);
    ASSERT_NE(premultiplied, nullptr);
    ASSERT_NE(straight, nullptr);

    struct Case {
        const char* name;
        Texture2D* texture;
        Color3B colour;
        uint8_t opacity;
        BlendFunc blend;
        Color4B vertexColour;
    };
    // With a straight-alpha texture the vertex colour is the tint with opacity as alpha; with a
    // premultiplied one the tint is also scaled by opacity: 255 × 128 / 255 = 128 and 128 × 128 /
    // 255 ≈ 64.
    const Case cases[] = {
        {"PNG", nullptr, Color3B(255, 255, 255), 255, BlendFunc::ALPHA_NON_PREMULTIPLIED,
         Color4B(255, 255, 255, 255)},
        {"PNG, half opacity", nullptr, Color3B(255, 255, 255), 128, BlendFunc::ALPHA_NON_PREMULTIPLIED,
         Color4B(255, 255, 255, 128)},
        {"straight, tinted", straight, Color3B(255, 128, 0), 128, BlendFunc::ALPHA_NON_PREMULTIPLIED,
         Color4B(255, 128, 0, 128)},
        {"premultiplied, half opacity", premultiplied, Color3B(255, 255, 255), 128,
         BlendFunc::ALPHA_PREMULTIPLIED, Color4B(128, 128, 128, 128)},
        {"premultiplied, tinted", premultiplied, Color3B(255, 128, 0), 128, BlendFunc::ALPHA_PREMULTIPLIED,
         Color4B(128, 64, 0, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::create("plain.png");
        ASSERT_NE(sprite, nullptr);
        // Colour and opacity are set before the texture swap, so setTexture has to redo the blend
        // function and vertex colours for the new texture's alpha.
        sprite->setColor(c.colour);
        sprite->setOpacity(c.opacity);
        if (c.texture != nullptr) {
            sprite->setTexture(c.texture);
        }
        EXPECT_TRUE(sameBlend(sprite->getBlendFunc(), c.blend));
        // Opacity modifies RGB only for the premultiplied texture.
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.texture == premultiplied);
        for (const auto* vertex :
             {&sprite->getQuad().bl, &sprite->getQuad().br, &sprite->getQuad().tl, &sprite->getQuad().tr}) {
            EXPECT_EQ(vertex->colors.r, c.vertexColour.r);
            EXPECT_EQ(vertex->colors.g, c.vertexColour.g);
            EXPECT_EQ(vertex->colors.b, c.vertexColour.b);
            EXPECT_EQ(vertex->colors.a, c.vertexColour.a);
        }
    }
}

TEST_F(SpriteTest, SharesTexturesByFileAndShowsWhiteForAFileThatGivesNone) {
    writeQuadrantsPNG("quadrants.png");
    Sprite* first = Sprite::create("quadrants.png");
    Sprite* second = Sprite::create("quadrants.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getTexture(), second->getTexture());
    first->setTag(7);
    // The description gives the tag and the number getName returns for the texture.
    EXPECT_EQ(first->description(),
              "<Sprite | Tag = 7, TextureID = " + std::to_string(first->getTexture()->getName()) + ">");

    {
        // Scoped so this capture takes only what the failed create prints.
        StdoutCapture capture;
        EXPECT_EQ(Sprite::create("missing.png"), nullptr);
        capture.finish();
    }

    StdoutCapture capture;
    // A file that gives no texture logs a message and falls back to a 2 × 2 white texture cached
    // under the key below; rectangle, content size and coordinates then cover that texture.
    first->setTexture("missing.png");
    const std::string log = capture.finish();
    EXPECT_NE(log.find("Sprite::setTexture: \"missing.png\" gives no texture"), std::string::npos) << log;
    Texture2D* white = director->getTextureCache()->getTextureForKey("/te_2x2_white_image");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(first->getTexture(), white);
    EXPECT_EQ(white->getPixelsWide(), 2);
    EXPECT_TRUE(first->getTextureRect().equals(Rect(0, 0, 2, 2)));
    EXPECT_TRUE(first->getContentSize().equals(Size(2, 2)));
    EXPECT_TRUE(texCoordsAre(first->getQuad().tr.texCoords, 1, 0));

    // Back to a picture that exists.
    first->setTexture("quadrants.png");
    // The real file again brings back the shared texture and its 16 × 16 size.
    EXPECT_EQ(first->getTexture(), second->getTexture());
    EXPECT_TRUE(first->getContentSize().equals(Size(16, 16)));
}

TEST_F(SpriteTest, ShowsAndDescribesSpriteFrames) {
    writeQuadrantsPNG("quadrants.png");
    writeSolidPNG("plain.png", 4, 4, kRed);
    Sprite* sprite = Sprite::create("plain.png");
    ASSERT_NE(sprite, nullptr);
    Texture2D* quadrants = texture("quadrants.png");
    // Rotated, trimmed and on a texture other than the sprite's, so setSpriteFrame must switch
    // texture, rotation and size together.
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(quadrants, Rect(4, 2, 8, 6), true, Vec2(1, 2), Size(12, 14));
    EXPECT_FALSE(sprite->isFrameDisplayed(frame));

    sprite->setSpriteFrame(frame);
    EXPECT_EQ(sprite->getTexture(), quadrants);
    EXPECT_TRUE(sprite->isTextureRectRotated());
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // The content size is the frame's untrimmed size, not its rectangle.
    EXPECT_TRUE(sprite->getContentSize().equals(Size(12, 14)));

    SpriteFrame* shown = sprite->getSpriteFrame();
    // getSpriteFrame answers a different object with equal fields, and isFrameDisplayed accepts
    // both, so it compares by content rather than by pointer.
    EXPECT_NE(shown, frame);
    EXPECT_EQ(shown->getTexture(), quadrants);
    EXPECT_TRUE(shown->getRect().equals(frame->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(frame->getOffset()));
    EXPECT_TRUE(shown->getUntrimmedSize().equals(frame->getUntrimmedSize()));
    EXPECT_TRUE(shown->isRotated());
    EXPECT_TRUE(sprite->isFrameDisplayed(shown));

    // The caches are empty: names change nothing.
    sprite->setSpriteFrame("anything");
    // Both look the name up in the empty caches and, finding nothing, leave the shown frame as it
    // was.
    sprite->setDisplayFrameWithAnimationName("anything", 0);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
}

TEST_F(SpriteTest, DrawsNothingWhenNotEvenTheWhiteTextureCanBeMade) {
    writeQuadrantsPNG("quadrants.png");
    Sprite* sprite = Sprite::create("quadrants.png");
    ASSERT_NE(sprite, nullptr);
    scene->addChild(sprite);
    // The window's centre, so culling is not what keeps it from drawing.
    sprite->setPosition(568.0f, 320.0f);
    // A limit of one texel is below the 2 × 2 white texture, so setTexture(nullptr) has nothing to
    // fall back to and the sprite is left with no texture.
    tessera::Configuration::getInstance()->overrideMaxTextureSize(1);

    StdoutCapture capture;
    sprite->setTexture(nullptr);
    capture.finish();
    ASSERT_EQ(sprite->getTexture(), nullptr);
    step();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
}

class SpritePixelTest : public SpriteTest {};

TEST_F(SpritePixelTest, LandsWhereItsAnchorPutsItAndSamplesTheRightTexels) {
    writeQuadrantsPNG("quadrants.png");

    struct Sample {
        int x;
        int y;
        Color4B colour;
    };
    struct Case {
        const char* name;
        std::function<void(Sprite*)> change;
        std::vector<Sample> samples;
    };
    // Rect(4, 0, 16, 8) turned covers texels x 4 to 12 and y 0 to 16; drawn 16 × 8 at scale 4 it
    // fills x 268 to 332 and y 284 to 316, sampled at y 292 and 308 with black at 278 and 322.
    auto rotatedFrame = [](Sprite* s) {
        // Columns 4 to 11 hold the picture turned a quarter clockwise: its
        // lower half comes from the red and blue quadrants, its upper half
        // from the green and yellow ones.
        s->setSpriteFrame(SpriteFrame::createWithTexture(s->getTexture(), Rect(4, 0, 16, 8), true, Vec2(0, 0),
                                                         Size(16, 8)));
    };
    // Local x runs from (16 − 8) / 2 + 4 = 8 to 16, the right half, screen x 300 to 332; the flip
    // mirrors it to 268 to 300 with green still above yellow.
    auto trimmedFrame = [](Sprite* s) {
        // The right half of a 16 x 16 picture whose left half was trimmed away.
        s->setSpriteFrame(SpriteFrame::createWithTexture(s->getTexture(), Rect(8, 0, 8, 16), false,
                                                         Vec2(4, 0), Size(16, 16)));
    };
    // Centred on (300, 300) at 4 times the size, each quadrant is 32 x 32.
    const std::vector<Case> cases = {
        {"centred",
         [](Sprite*) {},
         {{284, 316, kRed},
          {316, 316, kGreen},
          {284, 284, kBlue},
          {316, 284, kYellow},
          {264, 300, kBlack},
          {336, 300, kBlack},
          {300, 264, kBlack},
          {300, 336, kBlack}}},
        {"anchored at its lower-left corner",
         [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); },
         {{316, 348, kRed},
          {348, 348, kGreen},
          {316, 316, kBlue},
          {348, 316, kYellow},
          {296, 330, kBlack},
          {330, 296, kBlack},
          {368, 330, kBlack}}},
        {"anchored at its upper-right corner",
         [](Sprite* s) { s->setAnchorPoint(Vec2(1, 1)); },
         {{252, 284, kRed}, {284, 284, kGreen}, {252, 252, kBlue}, {284, 252, kYellow}, {304, 284, kBlack}}},
        {"flipped",
         [](Sprite* s) { s->setFlippedX(true); },
         {{284, 316, kGreen}, {316, 316, kRed}, {284, 284, kYellow}, {316, 284, kBlue}}},
        {"turned a quarter clockwise",
         [](Sprite* s) { s->setRotation(90); },
         {{316, 316, kRed}, {316, 284, kGreen}, {284, 316, kBlue}, {284, 284, kYellow}}},
        {"rotated frame",
         rotatedFrame,
         {{284, 292, kRed},
          {316, 292, kBlue},
          {284, 308, kGreen},
          {316, 308, kYellow},
          {300, 322, kBlack},
          {300, 278, kBlack}}},
        {"rotated frame, flipped",
         [&](Sprite* s) {
             rotatedFrame(s);
             // The flip swaps the columns: blue now left of red.
             s->setFlippedX(true);
         },
         {{284, 292, kBlue}, {316, 292, kRed}, {284, 308, kYellow}, {316, 308, kGreen}}},
        {"trimmed frame",
         trimmedFrame,
         {{316, 316, kGreen}, {316, 284, kYellow}, {284, 316, kBlack}, {284, 284, kBlack}}},
        {"trimmed frame, flipped",
         [&](Sprite* s) {
             trimmedFrame(s);
             s->setFlippedX(true);
         },
         {{284, 316, kGreen}, {284, 284, kYellow}, {316, 316, kBlack}, {316, 284, kBlack}}},
        {"half opacity",
         [](Sprite* s) { s->setOpacity(128); },
         {{284, 316, Color4B(128, 0, 0, 255)}, {316, 284, Color4B(128, 128, 0, 255)}}},
        {"tinted",
         [](Sprite* s) { s->setColor(Color3B(255, 128, 0)); },
         {{284, 316, kRed},
          {316, 316, Color4B(0, 128, 0, 255)},
          {284, 284, kBlack},
          {316, 284, Color4B(255, 128, 0, 255)}}},
        {"tinted at a quarter opacity",
         [](Sprite* s) {
             // Cyan times each texel keeps green and blue, and 64 / 255 scales what is left: green
             // becomes (0, 64, 0), blue (0, 0, 64), red black and yellow (0, 64, 0).
             s->setColor(Color3B(0, 255, 255));
             s->setOpacity(64);
         },
         {{284, 316, kBlack},
          {316, 316, Color4B(0, 64, 0, 255)},
          {284, 284, Color4B(0, 0, 64, 255)},
          {316, 284, Color4B(0, 64, 0, 255)}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite* sprite = Sprite::create("quadrants.png");
        ASSERT_NE(sprite, nullptr);
        // 64 × 64 on screen: centred it spans 268 to 332 on both axes, so 284 and 316 hit quadrant
        // centres and 264 and 336 fall just outside; anchor (0, 0) moves it to 300–364, anchor (1,
        // 1) to 236–300. Red, the top row, is read at the larger y, so y grows upward.
        sprite->setPosition(300, 300);
        sprite->setScale(4);
        // Changes come after scale and position and before the sprite joins the scene. Over black
        // with straight alpha, half opacity gives 255 × 128 / 255 = 128 per lit channel; the
        // orange tint turns green into (0, 128, 0) and blue into black.
        c.change(sprite);
        scene->addChild(sprite);
        const host::Frame frame = drawFrame();
        for (const Sample& sample : c.samples) {
            EXPECT_TRUE(colourNear(pixelAt(frame, sample.x, sample.y), sample.colour))
                << "at (" << sample.x << ", " << sample.y << ")";
        }
        // Removed so the next case draws on an empty black window.
        sprite->removeFromParent();
    }
}

TEST_F(SpritePixelTest, DrawsSpritesOfOneTextureInOneCallAndCullsThoseOutsideTheWindow) {
    writeQuadrantsPNG("quadrants.png");
    writeSolidPNG("other.png", 8, 8, kBlue);
    tessera::Renderer* renderer = director->getRenderer();

    constexpr int kCount = 300;
    std::vector<Sprite*> sprites;
    for (int index = 0; index < kCount; ++index) {
        Sprite* sprite = Sprite::create("quadrants.png");
        ASSERT_NE(sprite, nullptr);
        // x runs from 20 to 20 + 3 × 299 = 917 and y from 100 to 149, inside the 1136 × 640
        // window, so none is culled.
        sprite->setPosition(20.0f + 3.0f * static_cast<float>(index),
                            100.0f + static_cast<float>(index % 50));
        scene->addChild(sprite);
        sprites.push_back(sprite);
    }
    step();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Six vertices per sprite quad, all in the one call.
    EXPECT_EQ(renderer->getDrawnVertices(), kCount * 6);

    // A texture change between neighbours in drawing order ends a batch.
    for (int index = 1; index < kCount; index += 2) {
        // Odd-indexed sprites change texture, so each sprite differs from the one drawn before it
        // and all 300 start a batch.
        sprites[index]->setTexture("other.png");
    }
    step();
    EXPECT_EQ(renderer->getDrawnBatches(), kCount);

    for (Sprite* sprite : sprites) {
        sprite->removeFromParent();
    }
    // One sprite alone, so each step draws 1 batch if it is shown and 0 if culled.
    Sprite* sprite = Sprite::create("quadrants.png");
    scene->addChild(sprite);
    struct Place {
        Vec2 position;
        int batches;
    };
    // 16 x 16 about its position; the window is 1136 x 640.
    const Place places[] = {
        {Vec2(-8, 300), 0}, {Vec2(-7, 300), 1},  {Vec2(1144, 300), 0},  {Vec2(600, 648), 0},
        {Vec2(600, -8), 0}, {Vec2(600, 300), 1}, {Vec2(2000, 2000), 0}, {Vec2(1130, 635), 1},
    };
    // Half of 16 is 8: centred at x = −8 it ends at 0 and is culled, at −7 it overlaps one column;
    // x = 1144 starts at 1136, y = 648 starts at 640 and y = −8 ends at 0, all culled; (1130, 635)
    // overlaps the top-right corner.
    for (const Place& place : places) {
        sprite->setPosition(place.position);
        step();
        EXPECT_EQ(renderer->getDrawnBatches(), place.batches)
            << "at (" << place.position.x << ", " << place.position.y << ")";
    }
    // Without a transform change the last culling answer holds.
    step();
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
}

}  // namespace
