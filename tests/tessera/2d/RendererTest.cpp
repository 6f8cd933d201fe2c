/*
 * Exercises the 2-D Renderer against a headless GL context. Tests queue QuadCommands and
 * CustomCommands through RendererTestBase, which keeps each command and its quads alive in deques.
 * They then render a frame and check the pixels read back, the batch and vertex counts, or counted
 * GL calls. RendererTest runs twice through INSTANTIATE_TEST_SUITE_P, once with shareable vertex
 * array objects and once with plain buffers; a Configuration capability is overridden before the
 * renderer is built. RendererVAOTest pins the VAO path for checks of ordering, skipping, material
 * ids and culling, which run once.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "Matrices.h"
#include "SpriteFixture.h"
#include "support/gl/GLCallCounter.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/CustomCommand.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GroupCommand.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Size.h"

namespace {

using tessera::BlendFunc;
using tessera::Color4B;
using tessera::CustomCommand;
using tessera::GLProgram;
using tessera::QuadCommand;
using tessera::Renderer;
using tessera::V3F_C4B_T2F_Quad;
using testing_support::colourNear;
using testing_support::GLCall;
using testing_support::GLCallCounter;
using testing_support::identity;
using testing_support::kBlack;
using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;
using testing_support::kWhite;
using testing_support::pixelAt;
using testing_support::translation;

// An axis-aligned quad from (x, y) to (x + width, y + height), the whole
// texture on it, its bottom row at the bottom.
V3F_C4B_T2F_Quad makeQuad(float x, float y, float width, float height, Color4B colour, float z = 0.0f) {
    V3F_C4B_T2F_Quad quad;
    // Texture v is 0 on the bottom edge and 1 on the top, so the first texel row given to a
    // texture lands at the quad's bottom, which the textured-quad test relies on.
    quad.tl = {{x, y + height, z}, colour, {0.0f, 1.0f}};
    quad.bl = {{x, y, z}, colour, {0.0f, 0.0f}};
    quad.tr = {{x + width, y + height, z}, colour, {1.0f, 1.0f}};
    quad.br = {{x + width, y, z}, colour, {1.0f, 0.0f}};
    return quad;
}

// Translation x rotation about z (counter-clockwise) x scale, as a node builds it.
tmMat4 nodeTransform(float x, float y, float degrees, float scaleX, float scaleY) {
    // Column-major, with the translation in elements 12 and 13: the first column is the scaled,
    // turned x axis and the second the y axis. For 90 degrees and scale (2, 1) they are about (0,
    // 2) and (-1, 0), so corner (100, 20) goes to (-20 + 568, 200 + 220) = (548, 420).
    const float radians = degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    tmMat4 matrix = identity();
    matrix.mat[0] = c * scaleX;
    matrix.mat[1] = s * scaleX;
    matrix.mat[4] = -s * scaleY;
    matrix.mat[5] = c * scaleY;
    matrix.mat[12] = x;
    matrix.mat[13] = y;
    return matrix;
}

// Blends a colour layer would never pick; both get the "other" blend id.
const BlendFunc kUnusualBlendA = {GL_DST_COLOR, GL_ZERO};
const BlendFunc kUnusualBlendB = {GL_ONE, GL_ONE};

// Samples the texture like the sprites' program and also reads TE_Random01,
// whose fresh values every useMaterial sends: one glUniform4f per material change.
const char* const kMaterialProbeFragment =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "uniform sampler2D TE_Texture0;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(TE_Texture0, v_texCoord) + step(2.0, TE_Random01.x);\n"
    "}\n";

// Projection only: quads reach the shader already in world coordinates, so the vertex stage
// applies TE_PMatrix alone. It is paired with the probe fragment shader in materialProbe.
const char* const kNoMVPVertex =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = TE_PMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// The two ways the renderer can hold vertex state. Each RendererTest runs once per path, chosen by
// overriding the SHAREABLE_VAO capability in setUpRenderer.
enum class GLPath { SHAREABLE_VAO, PLAIN_BUFFERS };

// Suffix for each instantiated test name, so a failure shows which path it ran on.
std::string pathName(const ::testing::TestParamInfo<GLPath>& info) {
    return info.param == GLPath::SHAREABLE_VAO ? "ShareableVAO" : "PlainBuffers";
}

// A renderer of its own on the headless surface under the 2-D projection, so
// that one pixel is one point; the GL path is chosen before it is made.
class RendererTestBase : public testing_support::GLFixture {
protected:
    void setUpRenderer(GLPath path) {
        tessera::Configuration::getInstance()->overrideCapability(
            tessera::Configuration::Capability::SHAREABLE_VAO, path == GLPath::SHAREABLE_VAO);
        director->setProjection(tessera::Director::Projection::_2D);
        renderer = std::make_unique<Renderer>();
        renderer->initGLView();
        sprites = tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP");
        // Default texture for add() when none is given; sampling opaque white leaves the vertex
        // colour as it is.
        white = makeSolidTexture(kWhite);
    }

    void TearDown() override {
        // The renderer is destroyed before GLFixture::TearDown, so it goes while the fixture's GL
        // context is still up. The probe, made with new, is released rather than deleted.
        renderer.reset();
        if (probe != nullptr) {
            probe->release();
        }
        GLFixture::TearDown();
    }

    // Keeps the quads and the command alive until the test ends, as a node would.
    QuadCommand& add(std::vector<V3F_C4B_T2F_Quad> quads, float globalOrder = 0.0f, GLuint texture = 0,
                     BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED, const tmMat4& modelView = identity(),
                     GLProgram* program = nullptr) {
        // The vector is moved into the store before data() is taken, so the command points at the
        // stored quads. An empty vector gives a command with zero quads.
        quadStore.push_back(std::move(quads));
        commands.emplace_back();
        QuadCommand& command = commands.back();
        // A texture of 0 or a null program falls back to the white texture and the sprites
        // program.
        command.init(globalOrder, texture != 0 ? texture : white, program != nullptr ? program : sprites,
                     blend, quadStore.back().data(), static_cast<int32_t>(quadStore.back().size()),
                     modelView);
        renderer->addCommand(&command);
        return command;
    }

    // Same lifetime rule as add; func runs when render() reaches the command in order.
    CustomCommand& addCustom(float globalOrder, std::function<void()> func) {
        customCommands.emplace_back();
        CustomCommand& command = customCommands.back();
        command.init(globalOrder);
        command.func = std::move(func);
        renderer->addCommand(&command);
        return command;
    }

    host::Frame drawFrame() {
        // Cleared to opaque black first, so any pixel no command covers compares equal to kBlack.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        renderer->render();
        return readFrame();
    }

    GLProgram* materialProbe() {
        // step(2.0, TE_Random01.x) is 0 while the value stays below 2, so colours come out as with
        // the sprites program. The term keeps the uniform in use, so each material change shows as
        // one glUniform4f. Attribute locations are bound before link(), where they take effect,
        // and the program is kept in probe so TearDown releases it.
        probe = new GLProgram();
        probe->initWithByteArrays(kNoMVPVertex, kMaterialProbeFragment);
        probe->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
        probe->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
        probe->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
        EXPECT_TRUE(probe->link());
        probe->updateUniforms();
        return probe;
    }

    std::unique_ptr<Renderer> renderer;
    GLProgram* sprites = nullptr;
    GLProgram* probe = nullptr;
    GLuint white = 0;
    // Deques rather than vectors: adding at the back never moves existing elements, and the
    // renderer holds raw pointers to them across the whole test.
    std::deque<std::vector<V3F_C4B_T2F_Quad>> quadStore;
    std::deque<QuadCommand> commands;
    std::deque<CustomCommand> customCommands;
};

// Parameterised on GLPath; SetUp builds the renderer only after the base fixture's GL context
// exists.
class RendererTest : public RendererTestBase, public ::testing::WithParamInterface<GLPath> {
protected:
    void SetUp() override {
        RendererTestBase::SetUp();
        setUpRenderer(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(BothGLPaths, RendererTest,
                         ::testing::Values(GLPath::SHAREABLE_VAO, GLPath::PLAIN_BUFFERS), pathName);

TEST_P(RendererTest, DrawsAColouredQuadWhereItsCornersAre) {
    add({makeQuad(100, 200, 300, 100, kRed)});
    const host::Frame frame = drawFrame();

    // The quad covers x 100..400 and y 200..300. It is sampled one pixel inside two corners and at
    // the centre, then two pixels beyond each edge.
    EXPECT_TRUE(colourNear(pixelAt(frame, 101, 201), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 250, 250), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 398, 298), kRed));
    for (const auto& outside : {std::make_pair(98, 250), std::make_pair(402, 250), std::make_pair(250, 198),
                                std::make_pair(250, 302)}) {
        EXPECT_TRUE(colourNear(pixelAt(frame, outside.first, outside.second), kBlack))
            << outside.first << ", " << outside.second;
    }
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    // Drawn vertices are counted at six per quad.
    EXPECT_EQ(renderer->getDrawnVertices(), 6);
}

TEST_P(RendererTest, DrawsATexturedQuadTimesItsVertexColour) {
    // Bottom row first: red, green; then blue, white.
    const GLuint texture = makeTexture(2, 2, {kRed, kGreen, kBlue, kWhite});
    add({makeQuad(200, 100, 200, 200, kWhite)}, 0.0f, texture);
    // The yellow tint multiplies each texel. Blue (0,0,255) times (255,255,0) is black at the
    // top-left, and white times it is yellow at the top-right.
    add({makeQuad(600, 100, 200, 200, Color4B(255, 255, 0, 255))}, 0.0f, texture);
    const host::Frame frame = drawFrame();

    EXPECT_TRUE(colourNear(pixelAt(frame, 250, 150), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 350, 150), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 250, 250), kBlue));
    EXPECT_TRUE(colourNear(pixelAt(frame, 350, 250), kWhite));
    EXPECT_TRUE(colourNear(pixelAt(frame, 650, 250), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 750, 250), Color4B(255, 255, 0, 255)));
}

struct BlendCase {
    const char* name;
    BlendFunc blend;
    Color4B source;
    Color4B expected;
};

TEST_P(RendererTest, BlendsOverWhatIsDrawnBefore) {
    // Each case lays an opaque blue quad with blending off, then the source quad with the case's
    // blend over it. The expectations are source-plus-destination sums: premultiplied half red
    // adds (128,0,0) to blue times 127/255, giving (128,0,127), while additive leaves the blue at
    // 255.
    const BlendCase cases[] = {
        {"premultiplied half red", BlendFunc::ALPHA_PREMULTIPLIED, Color4B(128, 0, 0, 128),
         Color4B(128, 0, 127, 255)},
        {"straight half red", BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(255, 0, 0, 128),
         Color4B(128, 0, 127, 255)},
        {"additive half red", BlendFunc::ADDITIVE, Color4B(255, 0, 0, 128), Color4B(128, 0, 255, 255)},
        {"blending off", BlendFunc::DISABLE, Color4B(255, 0, 0, 128), Color4B(255, 0, 0, 255)},
    };
    // Cases sit 200 points apart from x 50, each 100 wide, so the check loop samples their centres
    // 100, 300, 500 and 700.
    float x = 50.0f;
    for (const BlendCase& blendCase : cases) {
        add({makeQuad(x, 100, 100, 100, kBlue)}, 0.0f, 0, BlendFunc::DISABLE);
        add({makeQuad(x, 100, 100, 100, blendCase.source)}, 0.0f, 0, blendCase.blend);
        x += 200.0f;
    }
    const host::Frame frame = drawFrame();

    x = 100.0f;
    for (const BlendCase& blendCase : cases) {
        EXPECT_TRUE(colourNear(pixelAt(frame, static_cast<int>(x), 150), blendCase.expected))
            << blendCase.name;
        x += 200.0f;
    }
}

TEST_P(RendererTest, DrawsInGlobalOrderThenInOrderOfAddition) {
    // Three overlapping quads added with orders 1, -1, 0: -1 lowest, 1 on top.
    add({makeQuad(100, 100, 200, 200, kRed)}, 1.0f);
    add({makeQuad(150, 150, 200, 200, kGreen)}, -1.0f);
    add({makeQuad(200, 50, 200, 200, kBlue)}, 0.0f);
    // Equal orders, zero and not: the later one on top.
    add({makeQuad(600, 100, 100, 100, kRed)}, 0.0f);
    add({makeQuad(650, 100, 100, 100, kGreen)}, 0.0f);
    add({makeQuad(850, 100, 100, 100, kGreen)}, 2.0f);
    add({makeQuad(900, 100, 100, 100, kBlue)}, 2.0f);
    const host::Frame frame = drawFrame();

    // At (250,250) red wins at order 1. (320,320) lies only in green. (320,220) lies in green and
    // blue, and blue at order 0 shows over green at -1.
    EXPECT_TRUE(colourNear(pixelAt(frame, 250, 250), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 320, 320), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 320, 220), kBlue));
    // Each right-hand pair overlaps by 50 points, and the later-added quad shows in the overlap
    // for order 0 and for order 2 alike.
    EXPECT_TRUE(colourNear(pixelAt(frame, 675, 150), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 925, 150), kBlue));
}

TEST_P(RendererTest, TransformsQuadsToWorldCoordinatesOnTheWay) {
    // 100 x 20 scaled by 2 along x, turned a quarter anticlockwise, moved to
    // (568, 220): it covers x 548..568 and y 220..420.
    add({makeQuad(0, 0, 100, 20, kGreen)}, 0.0f, 0, BlendFunc::ALPHA_PREMULTIPLIED,
        nodeTransform(568, 220, 90, 2, 1));
    // Moved only.
    add({makeQuad(0, 0, 50, 50, kRed)}, 0.0f, 0, BlendFunc::ALPHA_PREMULTIPLIED, translation(100, 500));
    const host::Frame frame = drawFrame();

    // Samples five points in from each end of the turned strip, then three or four points outside
    // each of its sides.
    EXPECT_TRUE(colourNear(pixelAt(frame, 558, 225), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 558, 415), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 545, 320), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 571, 320), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 558, 424), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 558, 216), kBlack));
    // The moved quad covers 100..150 by 500..550; nothing is left at its untransformed place near
    // the origin.
    EXPECT_TRUE(colourNear(pixelAt(frame, 125, 525), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 25, 25), kBlack));
}

TEST_P(RendererTest, AFullBatchOfOneMaterialIsOneDrawCall) {
    // 65532 is VBO_SIZE quads at six vertices each, so a batch holds exactly VBO_SIZE quads and
    // this run fills one without spilling.
    const V3F_C4B_T2F_Quad quad = makeQuad(10, 10, 4, 4, kRed);
    for (int index = 0; index < Renderer::VBO_SIZE; ++index) {
        add({quad});
    }
    // Created after the commands are queued and just before the frame, so only GL calls from here
    // on are counted.
    GLCallCounter calls;
    drawFrame();

    EXPECT_EQ(calls.count(GLCall::DrawElements), 1);
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
    EXPECT_EQ(renderer->getDrawnVertices(), 65532);
}

TEST_P(RendererTest, OneQuadMoreSpillsIntoASecondDrawWithoutSettingTheMaterialAgain) {
    // Every command uses the probe, so all VBO_SIZE + 1 quads share one material. The extra quad
    // forces a second draw, and a single glUniform4f overall shows the material was set once for
    // both. 65538 is (VBO_SIZE + 1) × 6.
    GLProgram* program = materialProbe();
    const V3F_C4B_T2F_Quad quad = makeQuad(10, 10, 4, 4, kRed);
    for (int index = 0; index < Renderer::VBO_SIZE; ++index) {
        add({quad}, 0.0f, 0, BlendFunc::ALPHA_PREMULTIPLIED, identity(), program);
    }
    add({makeQuad(500, 300, 20, 20, kGreen)}, 0.0f, 0, BlendFunc::ALPHA_PREMULTIPLIED, identity(), program);
    GLCallCounter calls;
    const host::Frame frame = drawFrame();

    EXPECT_EQ(calls.count(GLCall::DrawElements), 2);
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
    EXPECT_EQ(renderer->getDrawnVertices(), 65538);
    EXPECT_EQ(calls.count(GLCall::Uniform4f), 1) << "useMaterial ran again";
    EXPECT_TRUE(colourNear(pixelAt(frame, 510, 310), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 12, 12), kRed));
}

TEST_P(RendererTest, ACommandLargerThanABatchIsSplitIntoSeveralDraws) {
    const int counts[] = {Renderer::VBO_SIZE + 1, 25000};
    for (int count : counts) {
        SCOPED_TRACE(count);
        std::vector<V3F_C4B_T2F_Quad> quads(static_cast<size_t>(count), makeQuad(10, 10, 4, 4, kRed));
        // The last quad is green, so its pixel shows the final slice was drawn; red at (12,12)
        // shows the first.
        quads.back() = makeQuad(700, 300, 20, 20, kGreen);
        add({makeQuad(300, 300, 20, 20, kBlue)});
        // render() empties the queue, so the second pass draws only its own two commands; the
        // first pass's quads stay stored but unqueued.
        add(std::move(quads));
        const host::Frame frame = drawFrame();

        // The blue quad is drawn alone first, since the big command does not fit beside it.
        const int expectedDraws = 1 + (count + Renderer::VBO_SIZE - 1) / Renderer::VBO_SIZE;
        EXPECT_EQ(renderer->getDrawnBatches(), expectedDraws);
        EXPECT_EQ(renderer->getDrawnVertices(), (count + 1) * 6);
        EXPECT_TRUE(colourNear(pixelAt(frame, 710, 310), kGreen));
        EXPECT_TRUE(colourNear(pixelAt(frame, 310, 310), kBlue));
        EXPECT_TRUE(colourNear(pixelAt(frame, 12, 12), kRed));
    }
}

TEST_P(RendererTest, AlternatingTexturesCostOneDrawCallEach) {
    const GLuint red = makeSolidTexture(kRed);
    const GLuint green = makeSolidTexture(kGreen);
    for (int index = 0; index < 6; ++index) {
        // Even indices use red and odd ones green, so every neighbour changes texture and no two
        // quads can share a batch.
        add({makeQuad(100.0f + 100.0f * index, 100, 50, 50, kWhite)}, 0.0f, index % 2 == 0 ? red : green);
    }
    const host::Frame frame = drawFrame();

    EXPECT_EQ(renderer->getDrawnBatches(), 6);
    EXPECT_TRUE(colourNear(pixelAt(frame, 125, 125), kRed));
    EXPECT_TRUE(colourNear(pixelAt(frame, 225, 125), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 625, 125), kGreen));
}

TEST_P(RendererTest, ACommandWithoutQuadsDoesNotSplitTheBatchAroundIt) {
    const GLuint green = makeSolidTexture(kGreen);
    add({makeQuad(100, 100, 50, 50, kRed)});
    add({}, 0.0f, green);
    add({makeQuad(200, 100, 50, 50, kRed)});
    drawFrame();

    // One batch: the empty command with another texture neither draws nor ends the run of the red
    // quads' material.
    EXPECT_EQ(renderer->getDrawnBatches(), 1);
}

TEST_P(RendererTest, DifferentBlendPairsAreDifferentMaterials) {
    add({makeQuad(100, 100, 50, 50, kWhite)}, 0.0f, 0, BlendFunc::ALPHA_PREMULTIPLIED);
    add({makeQuad(200, 100, 50, 50, kWhite)}, 0.0f, 0, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    drawFrame();
    EXPECT_EQ(renderer->getDrawnBatches(), 2);

    // Both pairs fall into the "other" blend class and hash alike, yet
    // drawing them as one would blend the second quad wrongly.
    QuadCommand& first = add({makeQuad(100, 100, 50, 50, kWhite)}, 0.0f, 0, kUnusualBlendA);
    QuadCommand& second = add({makeQuad(200, 100, 50, 50, kWhite)}, 0.0f, 0, kUnusualBlendB);
    // With the ids equal, the two batches below show the renderer tells these materials apart by
    // more than the id.
    EXPECT_EQ(first.getMaterialID(), second.getMaterialID());
    drawFrame();
    // Batches are counted per frame: 2 again, not 4.
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

TEST_P(RendererTest, ACustomCommandBetweenTwoQuadsSplitsTheBatch) {
    int drawnBeforeCustom = -1;
    add({makeQuad(100, 100, 50, 50, kRed)});
    // The lambda runs inside render() and reads the batch count at that moment; 1 means the first
    // quad was drawn before the custom command ran.
    addCustom(0.0f, [&] { drawnBeforeCustom = renderer->getDrawnBatches(); });
    add({makeQuad(200, 100, 50, 50, kRed)});
    drawFrame();

    EXPECT_EQ(drawnBeforeCustom, 1);
    EXPECT_EQ(renderer->getDrawnBatches(), 2);
}

// Into the storage the vertex buffer was made with: no frame hands the
// driver storage to make, nor old storage to free (Mesa's no-op driver,
// which the game's tests run on, never frees storage a draw has read).
TEST_P(RendererTest, UploadsEachBatchOnceIntoTheVertexBuffersOwnStorage) {
    const GLuint red = makeSolidTexture(kRed);
    add({makeQuad(100, 100, 50, 50, kWhite)}, 0.0f, red);
    add({makeQuad(200, 100, 50, 50, kWhite)}, 0.0f, white);
    addCustom(0.0f, [] {});
    add({makeQuad(300, 100, 50, 50, kWhite)}, 0.0f, red);
    GLCallCounter calls;
    drawFrame();

    // The red and white quads before the custom command go up in one glBufferSubData and take two
    // glDrawElements; the red quad after it needs a second upload. The plain path's six attribute
    // pointers match three attributes set once per upload, not once per draw.
    EXPECT_EQ(calls.count(GLCall::DrawElements), 3);
    EXPECT_EQ(calls.count(GLCall::BufferSubData), 2);
    EXPECT_EQ(calls.count(GLCall::BufferData), 0);
    if (GetParam() == GLPath::SHAREABLE_VAO) {
        EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 4);
        EXPECT_EQ(calls.count(GLCall::VertexAttribPointer), 0);
    } else {
        EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 0);
        EXPECT_EQ(calls.count(GLCall::VertexAttribPointer), 6);
    }
}

TEST_P(RendererTest, ASecondFrameSendsNoRedundantState) {
    add({makeQuad(100, 100, 50, 50, kRed)});
    drawFrame();
    // Counting starts after a first frame has set all state, so what follows shows only state sent
    // again.
    GLCallCounter calls;
    drawFrame();

    EXPECT_EQ(calls.count(GLCall::DrawElements), 0) << "the queue was not emptied";
    add({makeQuad(100, 100, 50, 50, kRed)});
    drawFrame();
    EXPECT_EQ(calls.count(GLCall::DrawElements), 1);
    // Same program, texture, blend and projection as the earlier frame, so none of them is sent
    // again across frames.
    EXPECT_EQ(calls.count(GLCall::UseProgram), 0);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 0);
    EXPECT_EQ(calls.count(GLCall::BlendFunc), 0);
    EXPECT_EQ(calls.count(GLCall::UniformMatrix4fv), 0);
}

// The same fixture pinned to the shareable-VAO path, for tests that run once.
class RendererVAOTest : public RendererTestBase {
protected:
    void SetUp() override {
        RendererTestBase::SetUp();
        setUpRenderer(GLPath::SHAREABLE_VAO);
    }
};

TEST_F(RendererVAOTest, CommandsRunInGlobalOrderAndStablyWithinAnOrder) {
    std::vector<std::string> journal;
    // note(name) returns a closure that appends name. journal is captured by reference and the
    // string literal by pointer, which stays valid.
    auto note = [&journal](const char* name) { return [&journal, name] { journal.push_back(name); }; };
    addCustom(1.0f, note("1a"));
    addCustom(-1.0f, note("-1a"));
    addCustom(0.0f, note("0a"));
    addCustom(3.0f, note("3a"));
    addCustom(1.0f, note("1b"));
    addCustom(0.0f, note("0b"));
    addCustom(-1.0f, note("-1b"));
    addCustom(-5.0f, note("-5"));
    addCustom(1.0f, note("1c"));
    renderer->render();

    // Sorted by global order, with ties kept in the order added: 1a, 1b and 1c stay in sequence
    // though 3a was added between them.
    EXPECT_EQ(journal, (std::vector<std::string>{"-5", "-1a", "-1b", "0a", "0b", "1a", "1b", "1c", "3a"}));
}

TEST_F(RendererVAOTest, RenderingBeforeTheGLViewDrawsNothingAndForgetsTheQueue) {
    Renderer unassigned;
    int runs = 0;
    CustomCommand command;
    command.func = [&runs] { ++runs; };
    unassigned.addCommand(&command);
    GLCallCounter calls;
    // Before initGLView, render() runs no command and creates no buffer storage.
    unassigned.render();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(calls.count(GLCall::BufferData), 0);

    unassigned.initGLView();
    // The second render runs nothing either, so the first one dropped the queued command rather
    // than keeping it.
    unassigned.render();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(unassigned.getDrawnBatches(), 0);
}

// Adds nothing to the base class, giving the renderer a command kind it has no way to run.
class UnknownCommand : public tessera::RenderCommand {};

TEST_F(RendererVAOTest, SkipsCommandsItCannotRunAndGroupsThatWouldLoop) {
    int runs = 0;
    UnknownCommand unknown;
    tessera::GroupCommand ownQueue;
    ownQueue.init(0.0f, 0);
    tessera::GroupCommand missingQueue;
    missingQueue.init(0.0f, 7);
    // Per the test name, the group at queue 0 would loop and the one at 7 cannot run. Both, like
    // the unknown command, are passed over, while the custom command and the quad still run once
    // each.
    renderer->addCommand(&unknown);
    renderer->addCommand(&ownQueue);
    renderer->addCommand(&missingQueue);
    addCustom(0.0f, [&runs] { ++runs; });
    add({makeQuad(100, 100, 50, 50, kRed)});

    const host::Frame frame = drawFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(colourNear(pixelAt(frame, 125, 125), kRed));
}

TEST_F(RendererVAOTest, TheMaterialIdHashesProgramBlendClassAndTexture) {
    struct MaterialCase {
        BlendFunc blend;
        uint32_t blendID;
    };
    // Expected blend class for each BlendFunc: the four named functions get 0 to 3, and any other
    // pair gets 4.
    const MaterialCase cases[] = {
        {BlendFunc::DISABLE, 0},
        {BlendFunc::ALPHA_PREMULTIPLIED, 1},
        {BlendFunc::ALPHA_NON_PREMULTIPLIED, 2},
        {BlendFunc::ADDITIVE, 3},
        {kUnusualBlendA, 4},
        {kUnusualBlendB, 4},
    };
    V3F_C4B_T2F_Quad quad = makeQuad(0, 0, 1, 1, kWhite);
    for (const MaterialCase& materialCase : cases) {
        QuadCommand command;
        command.init(0.0f, 42, sprites, materialCase.blend, &quad, 1, identity());
        // The key is program GL name, blend class and texture name as three uint32_t, hashed by
        // XXH32 with seed 0; for ADDITIVE that is {program, 3, 42}.
        const uint32_t key[3] = {sprites->getProgram(), materialCase.blendID, 42};
        EXPECT_EQ(command.getMaterialID(), XXH32(key, sizeof(key), 0)) << materialCase.blendID;
    }

    QuadCommand command;
    // A command never initialised has id 0.
    EXPECT_EQ(command.getMaterialID(), 0u);
    command.init(0.0f, 42, sprites, BlendFunc::ADDITIVE, &quad, 1, identity());
    const uint32_t first = command.getMaterialID();
    // Global order and model-view are not in the key, so re-initialising with new ones keeps the
    // id; changing texture 42 to 43 below changes it.
    command.init(2.0f, 42, sprites, BlendFunc::ADDITIVE, &quad, 1, translation(3, 4));
    EXPECT_EQ(command.getMaterialID(), first);
    command.init(2.0f, 43, sprites, BlendFunc::ADDITIVE, &quad, 1, translation(3, 4));
    EXPECT_NE(command.getMaterialID(), first);
}

struct VisibilityCase {
    const char* name;
    tmMat4 transform;
    tessera::Size size;
    bool visible;
};

TEST_F(RendererVAOTest, CullsWhatLiesOutsideTheWindowOrOnlyTouchesIt) {
    // The window spans x 0..1136 and y 0..640, and a rectangle that only shares an edge with it
    // counts as outside: the square at x -100 spans -100..0.
    const tessera::Size square(100, 100);
    // Turned 45 degrees, the square's corners reach x -70.7..70.7 about its origin. From -60 that
    // spans -130.7..10.7 and overlaps the window; from -80 it ends at -9.3 and does not.
    const VisibilityCase cases[] = {
        {"inside", translation(500, 300), square, true},
        {"outside left", translation(-300, 300), square, false},
        {"straddling left", translation(-50, 300), square, true},
        {"touching left", translation(-100, 300), square, false},
        {"touching right", translation(1136, 300), square, false},
        {"straddling right", translation(1100, 300), square, true},
        {"outside top", translation(500, 700), square, false},
        {"touching top", translation(500, 640), square, false},
        {"straddling bottom", translation(500, -99), square, true},
        {"far away", translation(1e6f, -1e6f), square, false},
        {"scaled into view", nodeTransform(-250, 300, 0, 3, 1), square, true},
        {"turned into view", nodeTransform(-60, 300, 45, 1, 1), square, true},
        {"turned out of view", nodeTransform(-80, 300, 45, 1, 1), square, false},
        {"point inside", translation(568, 320), tessera::Size(), true},
        {"point on the edge", translation(1136, 320), tessera::Size(), false},
    };
    for (const VisibilityCase& visibilityCase : cases) {
        EXPECT_EQ(renderer->checkVisibility(visibilityCase.transform, visibilityCase.size),
                  visibilityCase.visible)
            << visibilityCase.name;
    }
}

}  // namespace
