/*
 * Tests TextureAtlas against a GL context. A fixture uploads a 2 x 1 texture of red then green,
 * and each test builds atlases on it. Quads are changed by index and read back through getQuads,
 * getTotalQuads and getCapacity. Out-of-range calls must log and change nothing, and empty or
 * textureless draws must make no GL call. Drawing goes either through a BatchCommand handed to the
 * director's renderer or straight through drawNumberOfQuads, parameterised over the shareable-VAO
 * capability. Each quad samples the centre of one texel, so the colour at a pixel tells which quad
 * covered it.
 */
#include "SpriteFixture.h"
#include "tessera/2d/TextureAtlas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "support/gl/GLCallCounter.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/BatchCommand.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Configuration.h"

namespace {

using tessera::Color4B;
using tessera::TextureAtlas;
using tessera::V3F_C4B_T2F_Quad;
using testing_support::colourNear;
using testing_support::GLCall;
using testing_support::GLCallCounter;
using testing_support::kGreen;
using testing_support::kRed;
using testing_support::pixelAt;
using testing_support::RefPtr;
using testing_support::StdoutCapture;

// A square of `side` points at (x, y) sampling the middle of texel `texel`
// of a texture two texels wide.
V3F_C4B_T2F_Quad square(float x, float y, float side, int texel) {
    // All four corners share one texture coordinate, so the whole quad is the flat colour of one
    // texel: u 0.25 is the centre of texel 0 of two, and 0.75 the centre of texel 1.
    const Color4B white(255, 255, 255, 255);
    const float u = texel == 0 ? 0.25f : 0.75f;
    V3F_C4B_T2F_Quad quad;
    quad.tl = {{x, y + side, 0.0f}, white, {u, 0.5f}};
    quad.bl = {{x, y, 0.0f}, white, {u, 0.5f}};
    quad.tr = {{x + side, y + side, 0.0f}, white, {u, 0.5f}};
    quad.br = {{x + side, y, 0.0f}, white, {u, 0.5f}};
    return quad;
}

// A texture of red then green, and atlases on it, drawn through the
// director's renderer under the 2-D projection.
class TextureAtlasTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        director->setProjection(tessera::Director::Projection::_2D);
        // Two RGBA pixels, red then green, 8 bytes for a 2 x 1 image. A fatal assertion here stops
        // the test body from running.
        const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 255};
        RefPtr<tessera::Image> image(new tessera::Image());
        ASSERT_TRUE(image->initWithRawData(pixels.data(), 8, 2, 1, 8, false));
        texture.reset(new tessera::Texture2D());
        ASSERT_TRUE(texture->initWithImage(image.get()));
    }

    // The texture is released before GLFixture::TearDown runs, while the fixture is still set up.
    void TearDown() override {
        texture.reset();
        GLFixture::TearDown();
    }

    // A failed init is a non-fatal expectation, and the atlas is returned anyway.
    RefPtr<TextureAtlas> makeAtlas(int capacity) {
        RefPtr<TextureAtlas> atlas(new TextureAtlas());
        EXPECT_TRUE(atlas->initWithTexture(texture.get(), capacity));
        return atlas;
    }

    // The atlas's quads drawn by a batch command in one frame.
    host::Frame drawWithBatchCommand(TextureAtlas* atlas) {
        // The command lives on this stack frame, so render() runs before returning and the
        // renderer is never left holding its address.
        tessera::BatchCommand command;
        tmMat4 identity;
        tmMat4Identity(&identity);
        // The command carries the fixture texture's GL name, not one taken from the atlas.
        command.init(0.0f, texture->getName(),
                     tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor"),
                     tessera::BlendFunc::ALPHA_NON_PREMULTIPLIED, atlas, identity);
        glClear(GL_COLOR_BUFFER_BIT);
        director->getRenderer()->addCommand(&command);
        director->getRenderer()->render();
        return readFrame();
    }

    // `count` quads from `start`, drawn as the batch command draws them all.
    host::Frame drawRange(TextureAtlas* atlas, int count, int start) {
        // Sets the program, its built-in uniforms and straight-alpha blending by hand, then draws
        // only the given range without going through the renderer.
        glClear(GL_COLOR_BUFFER_BIT);
        tmMat4 identity;
        tmMat4Identity(&identity);
        tessera::GLProgram* program =
            tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor");
        program->use();
        program->setUniformsForBuiltins(identity);
        tessera::GL::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        atlas->drawNumberOfQuads(count, start);
        return readFrame();
    }

    RefPtr<tessera::Texture2D> texture;
};

// Byte-wise comparison against a value-initialised quad, so any non-zero position, colour or
// texture coordinate makes it false.
bool isZero(const V3F_C4B_T2F_Quad& quad) {
    const V3F_C4B_T2F_Quad zero{};
    return std::memcmp(&quad, &zero, sizeof(quad)) == 0;
}

TEST_F(TextureAtlasTest, KeepsItsQuadsInPlaceAsTheyAreUpdatedInsertedRemovedAndResized) {
    RefPtr<TextureAtlas> atlas = makeAtlas(10);
    EXPECT_EQ(atlas->description(), "<TextureAtlas | totalQuads = 0>");
    const V3F_C4B_T2F_Quad a = square(1, 1, 1, 0);
    const V3F_C4B_T2F_Quad b = square(2, 2, 1, 0);
    const V3F_C4B_T2F_Quad c = square(3, 3, 1, 0);

    // Updating index 5 of an empty atlas raises the count to 6 and leaves places 0 to 4 zeroed.
    atlas->updateQuad(&a, 5);
    EXPECT_EQ(atlas->getTotalQuads(), 6);
    for (int index = 0; index < 5; ++index) {
        EXPECT_TRUE(isZero(atlas->getQuads()[index])) << index;
    }

    RefPtr<TextureAtlas> shifting = makeAtlas(10);
    shifting->updateQuad(&a, 0);
    shifting->updateQuad(&b, 1);
    shifting->updateQuad(&c, 2);
    // Insertion at 0 shifts everything up, giving c, a, b, c; x is 1 at place 1 and 3 at place 3.
    // Removing place 0 shifts back to a, b, c.
    shifting->insertQuad(&c, 0);
    EXPECT_EQ(shifting->getTotalQuads(), 4);
    EXPECT_EQ(shifting->getQuads()[1].bl.vertices.x, 1.0f);
    EXPECT_EQ(shifting->getQuads()[3].bl.vertices.x, 3.0f);
    shifting->removeQuadAtIndex(0);
    EXPECT_EQ(shifting->getTotalQuads(), 3);
    EXPECT_EQ(shifting->getQuads()[0].bl.vertices.x, 1.0f);
    EXPECT_EQ(shifting->getQuads()[2].bl.vertices.x, 3.0f);

    // 10 to 4 with 6 in use keeps 4; back to 10 adds six zeroed quads.
    ASSERT_TRUE(atlas->resizeCapacity(4));
    EXPECT_EQ(atlas->getTotalQuads(), 4);
    EXPECT_EQ(atlas->getCapacity(), 4);
    ASSERT_TRUE(atlas->resizeCapacity(10));
    EXPECT_EQ(atlas->getTotalQuads(), 4);
    for (int index = 4; index < 10; ++index) {
        EXPECT_TRUE(isZero(atlas->getQuads()[index])) << index;
    }
}

TEST_F(TextureAtlasTest, RefusesWhatLiesOutsideItsQuadsWithALogLineAndChangesNothing) {
    RefPtr<TextureAtlas> atlas = makeAtlas(2);
    const V3F_C4B_T2F_Quad a = square(1, 1, 1, 0);
    atlas->updateQuad(&a, 0);
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* logged;
    };
    // Against one quad in use and a capacity of 2, each call below is out of range. 16385 quads of
    // four vertices need 65540 vertices, more than the 65536 a 16-bit index can name.
    const Case cases[] = {
        {"an update past the capacity", [&] { atlas->updateQuad(&a, 2); },
         "TextureAtlas::updateQuad: no place 2"},
        {"an insertion past the quads in use", [&] { atlas->insertQuad(&a, 2); },
         "TextureAtlas::insertQuad: no place 2"},
        {"a removal past the quads in use", [&] { atlas->removeQuadAtIndex(1); },
         "TextureAtlas::removeQuadAtIndex: no quad 1"},
        {"more quads in use than it holds", [&] { atlas->increaseTotalQuadsWith(2); },
         "TextureAtlas::increaseTotalQuadsWith: 2 more quads do not fit"},
        {"more quads than 16-bit indices reach", [&] { EXPECT_FALSE(atlas->resizeCapacity(16385)); },
         "TextureAtlas::resizeCapacity: a capacity of 16385 quads"},
        {"a draw past the capacity", [&] { atlas->drawNumberOfQuads(2, 1); },
         "TextureAtlas::drawNumberOfQuads: quads 1 to 2 lie past the capacity of 2"},
        {"an atlas too large to begin with",
         [&] {
             // A fresh atlas, so its refusal must also leave the shared atlas at 1 quad and
             // capacity 2.
             EXPECT_FALSE(RefPtr<TextureAtlas>(new TextureAtlas())->initWithTexture(texture.get(), 20000));
         },
         "TextureAtlas::initWithTexture: a capacity of 20000 quads"},
    };
    // Every case runs on the same atlas, so checking its count and capacity after each case shows
    // that nothing changed.
    for (const Case& c : cases) {
        StdoutCapture capture;
        c.call();
        const std::string log = capture.finish();
        EXPECT_NE(log.find(std::string("tessera: ") + c.logged), std::string::npos)
            << c.name << " logged: " << log;
        EXPECT_EQ(atlas->getTotalQuads(), 1) << c.name;
        EXPECT_EQ(atlas->getCapacity(), 2) << c.name;
    }
    // The largest atlas 16-bit indices reach.
    EXPECT_TRUE(atlas->resizeCapacity(TextureAtlas::kMaxCapacity));
}

TEST_F(TextureAtlasTest, DrawingNoQuadsMakesNoGLCall) {
    RefPtr<TextureAtlas> atlas = makeAtlas(4);
    // The counter is made after the atlas, so only the two zero-quad draws are counted.
    GLCallCounter counter;
    atlas->drawNumberOfQuads(0, 0);
    atlas->drawQuads();
    // Walks every counted GL call, from 0 up to GLCall::Count.
    for (int call = 0; call < static_cast<int>(GLCall::Count); ++call) {
        EXPECT_EQ(counter.count(static_cast<GLCall>(call)), 0) << call;
    }
}

// Used to call a member on the null texture.
TEST_F(TextureAtlasTest, AnAtlasWithoutATextureDrawsNothingAndSaysSo) {
    RefPtr<TextureAtlas> atlas = makeAtlas(2);
    const V3F_C4B_T2F_Quad a = square(10, 10, 20, 0);
    atlas->updateQuad(&a, 0);
    atlas->setTexture(nullptr);
    GLCallCounter counter;
    StdoutCapture capture;
    atlas->drawQuads();
    // drawQuads covers the one quad in use, hence "quads 0 to 0" in the exact log line.
    EXPECT_EQ(capture.finish(),
              "tessera: TextureAtlas::drawNumberOfQuads: no texture; quads 0 to 0 are not drawn\n");
    for (int call = 0; call < static_cast<int>(GLCall::Count); ++call) {
        EXPECT_EQ(counter.count(static_cast<GLCall>(call)), 0) << call;
    }
    // A textureless draw also adds no batch to the renderer's count.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
}

// The bool parameter switches the SHAREABLE_VAO capability, so each draw test runs on both paths
// named at instantiation.
class TextureAtlasDrawTest : public TextureAtlasTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TextureAtlasDrawTest, TheBatchCommandDrawsTheAtlasAndItsChangesInOneCall) {
    tessera::Configuration::getInstance()->overrideCapability(
        tessera::Configuration::Capability::SHAREABLE_VAO, GetParam());
    RefPtr<TextureAtlas> atlas = makeAtlas(3);
    const V3F_C4B_T2F_Quad first = square(10, 10, 20, 0);
    const V3F_C4B_T2F_Quad second = square(40, 10, 20, 1);
    atlas->updateQuad(&first, 0);
    atlas->updateQuad(&second, 1);

    // The quads cover x 10 to 30 (red) and 40 to 60 (green); x = 80 is uncovered and stays black.
    // 12 vertices for 2 quads counts 6 per quad.
    host::Frame frame = drawWithBatchCommand(atlas.get());
    EXPECT_TRUE(colourNear(pixelAt(frame, 20, 20), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 50, 20), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 80, 20), Color4B(0, 0, 0, 255)));
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 12);

    // A changed quad and a third one show in the next frame, written into
    // the storage the buffer was made with.
    const V3F_C4B_T2F_Quad moved = square(70, 10, 20, 0);
    // Place 2 becomes red at x 70 to 90, and place 1 is overwritten with a copy of place 0, so x =
    // 50 turns black. Three quads then count 18 vertices.
    atlas->updateQuad(&moved, 2);
    atlas->updateQuad(&first, 1);
    GLCallCounter calls;
    frame = drawWithBatchCommand(atlas.get());
    // One sub-upload and no new buffer: the changed quads go into the buffer that already exists.
    EXPECT_EQ(calls.count(GLCall::BufferSubData), 1);
    EXPECT_EQ(calls.count(GLCall::BufferData), 0);
    EXPECT_TRUE(colourNear(pixelAt(frame, 50, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colourNear(pixelAt(frame, 80, 20), kRed));
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 18);

    // Quads past those drawn last are uploaded when first drawn.
    RefPtr<TextureAtlas> ranges = makeAtlas(3);
    ranges->updateQuad(&first, 0);
    ranges->updateQuad(&second, 1);
    ranges->updateQuad(&moved, 2);
    frame = drawRange(ranges.get(), 1, 0);
    EXPECT_TRUE(colourNear(pixelAt(frame, 20, 20), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 80, 20), Color4B(0, 0, 0, 255)));
    frame = drawRange(ranges.get(), 1, 2);
    EXPECT_TRUE(colourNear(pixelAt(frame, 20, 20), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(colourNear(pixelAt(frame, 80, 20), kRed));
}

// The names give each instance a readable suffix in place of the bare parameter value.
INSTANTIATE_TEST_SUITE_P(GLPaths, TextureAtlasDrawTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ShareableVAO" : "PlainBuffers"; });

}  // namespace
