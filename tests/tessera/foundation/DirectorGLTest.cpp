/*
 * Checks the Director's GL setup, its projections and its frame drawing against a live GL context.
 * DirectorDefaultsTest uses an engine without a GL view. DirectorGLTest uses GLFixture, whose
 * window is 1136 by 640 pixels, and either queues a green quad command straight into the renderer
 * or lets a scene's QuadNode queue one. It then steps or renders and reads pixels back. topOf and
 * toWindow work out where scene points land under the current projection, so the 3D test can
 * compare geometry without drawing.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/EngineFixture.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/tmGLMatrixStacks.h"
#include "tessera/foundation/tmVec3.h"

namespace {

using tessera::Color4B;
using tessera::Director;
using tessera::V3F_C4B_T2F_Quad;
using testing_support::colourNear;
using testing_support::pixelAt;

const Color4B kBlack(0, 0, 0, 255);
const Color4B kGreen(0, 255, 0, 255);

// Copies the top matrix of the given stack, e.g. TM_GL_PROJECTION.
tmMat4 topOf(unsigned int stack) {
    tmMat4 matrix;
    tmGLGetMatrix(stack, &matrix);
    return matrix;
}

// Where a point of the scene lands, in window pixels, under the projection.
tmVec3 toWindow(float x, float y, float z) {
    // Only the projection is applied, and the model-view is taken as identity.
    const tmMat4 projection = topOf(TM_GL_PROJECTION);
    tmVec3 point;
    tmVec3Fill(&point, x, y, z);
    tmVec3TransformCoord(&point, &point, &projection);
    // Maps normalised coordinates to window pixels: -1..1 becomes 0..1136 across and 0..640
    // upwards, so 0 lands at 568 and 320.
    tmVec3Fill(&point, (point.x + 1.0f) * 568.0f, (point.y + 1.0f) * 320.0f, point.z);
    return point;
}

// Draws one quad of its own, as a sprite does: a command filled with the
// node's model-view transform at every visit.
class QuadNode : public tessera::Node {
public:
    static QuadNode* create(const V3F_C4B_T2F_Quad& quad, GLuint texture) {
        auto* node = new QuadNode(quad, texture);
        return tessera::autoreleaseIfInitialised(node, node->init());
    }

    void draw(tessera::Renderer* renderer, const tmMat4& transform, bool) override {
        // The command is refilled on each visit so it carries the node's current transform, e.g. a
        // position set after creation.
        _command.init(0.0f, _texture,
                      tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP"),
                      tessera::BlendFunc::ALPHA_PREMULTIPLIED, &_quad, 1, transform);
        renderer->addCommand(&_command);
    }

private:
    QuadNode(const V3F_C4B_T2F_Quad& quad, GLuint texture) : _quad(quad), _texture(texture) {}

    V3F_C4B_T2F_Quad _quad;
    GLuint _texture;
    // A member rather than a local, since the renderer is handed its address.
    tessera::QuadCommand _command;
};

using DirectorDefaultsTest = testing_support::EngineFixture;

TEST_F(DirectorDefaultsTest, StartsAtSixtyFramesWithoutStatisticsIn3D) {
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60.0);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getProjection(), Director::Projection::_3D);
    EXPECT_NE(director->getRenderer(), nullptr);
    // With no GL view, the window size stays 0.
    EXPECT_EQ(director->getWinSize().width, 0.0f);
}

class DirectorGLTest : public testing_support::GLFixture {
protected:
    // An axis-aligned square from (x, y) to (x + side, y + side) at depth z, with y upwards. All
    // corners are green, and texture coordinates span 0..1.
    V3F_C4B_T2F_Quad square(float x, float y, float side, float z) {
        V3F_C4B_T2F_Quad quad;
        quad.tl = {{x, y + side, z}, kGreen, {0.0f, 1.0f}};
        quad.bl = {{x, y, z}, kGreen, {0.0f, 0.0f}};
        quad.tr = {{x + side, y + side, z}, kGreen, {1.0f, 1.0f}};
        quad.br = {{x + side, y, z}, kGreen, {1.0f, 0.0f}};
        return quad;
    }

    void queue(V3F_C4B_T2F_Quad* quad) {
        tmMat4 identity;
        tmMat4Identity(&identity);
        // The solid white texture leaves the vertex colour to decide what is drawn, and the
        // identity transform keeps the vertices where square put them.
        command.init(0.0f, makeSolidTexture(Color4B(255, 255, 255, 255)),
                     tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP"),
                     tessera::BlendFunc::ALPHA_PREMULTIPLIED, quad, 1, identity);
        director->getRenderer()->addCommand(&command);
    }

    // A fixture member for the same reason as QuadNode's command.
    tessera::QuadCommand command;
};

TEST_F(DirectorGLTest, TheGLViewSetsTheWindowSizeAndTheDefaultState) {
    EXPECT_EQ(director->getWinSize().width, 1136.0f);
    EXPECT_EQ(director->getWinSize().height, 640.0f);
    EXPECT_EQ(director->getWinSizeInPixels().width, 1136.0f);

    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    // ONE with ONE_MINUS_SRC_ALPHA is the blend for premultiplied alpha.
    EXPECT_EQ(source, GL_ONE);
    EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Filled with other values so the check fails if glGetFloatv wrote nothing.
    GLfloat clear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(std::vector<float>(clear, clear + 4), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(DirectorGLTest, TheDepthTestUsesLessOrEqualAgainstAFarClear) {
    director->setDepthTest(true);
    GLint function = 0;
    GLfloat clearDepth = 0.0f;
    glGetIntegerv(GL_DEPTH_FUNC, &function);
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_EQ(function, GL_LEQUAL);
    EXPECT_EQ(clearDepth, 1.0f);

    director->setDepthTest(false);
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(DirectorGLTest, The2DProjectionIsOrthographicOverTheWindow) {
    tmGLMatrixMode(TM_GL_MODELVIEW);
    tmMat4 moved;
    tmMat4Identity(&moved);
    // Element 12 is the x translation of the column-major matrix, and setProjection(_2D) is
    // expected to put the model-view back to identity.
    moved.mat[12] = 9.0f;
    tmGLLoadMatrix(&moved);

    director->setProjection(Director::Projection::_2D);
    const tmMat4 projection = topOf(TM_GL_PROJECTION);
    // An orthographic map of 0..1136 and 0..640 onto -1..1: x = 1136 gives 1136 * 2/1136 - 1 = 1.
    const std::vector<float> expected = {2.0f / 1136.0f, 0, 0,     0,     0, 2.0f / 640.0f, 0, 0, 0, 0,
                                         -0.0009765625f, 0, -1.0f, -1.0f, 0, 1.0f};
    for (size_t index = 0; index < 16; ++index) {
        EXPECT_FLOAT_EQ(projection.mat[index], expected[index]) << index;
    }
    EXPECT_EQ(topOf(TM_GL_MODELVIEW).mat[12], 0.0f);
    EXPECT_EQ(director->getProjection(), Director::Projection::_2D);
}

TEST_F(DirectorGLTest, The3DProjectionShowsTheWindowAtDepthZeroAndEnlargesWhatIsNearer) {
    ASSERT_EQ(director->getProjection(), Director::Projection::_3D);
    // At depth 0 the window corners map to within 2 pixels of themselves, and the centre almost
    // exactly.
    const tmVec3 origin = toWindow(0, 0, 0);
    const tmVec3 corner = toWindow(1136, 640, 0);
    const tmVec3 centre = toWindow(568, 320, 0);
    EXPECT_NEAR(origin.x, 0.0f, 2.0f);
    EXPECT_NEAR(origin.y, 0.0f, 2.0f);
    EXPECT_NEAR(corner.x, 1136.0f, 2.0f);
    EXPECT_NEAR(corner.y, 640.0f, 2.0f);
    EXPECT_NEAR(centre.x, 568.0f, 0.01f);
    EXPECT_NEAR(centre.y, 320.0f, 0.01f);

    // Half-way to the eye, sizes double about the centre of the window.
    const float halfWayToEye = 640.0f / 1.1566f / 2.0f;
    // 618 is 50 right of the centre, and doubled to 100 it lands at 668.
    const tmVec3 near = toWindow(618, 320, halfWayToEye);
    EXPECT_NEAR(near.x, 668.0f, 1.0f);
}

TEST_F(DirectorGLTest, TheCustomProjectionLeavesTheMatricesAlone) {
    const tmMat4 before = topOf(TM_GL_PROJECTION);
    director->setProjection(Director::Projection::CUSTOM);
    const tmMat4 after = topOf(TM_GL_PROJECTION);
    EXPECT_EQ(std::vector<float>(before.mat, before.mat + 16), std::vector<float>(after.mat, after.mat + 16));
    EXPECT_EQ(director->getProjection(), Director::Projection::CUSTOM);
}

TEST_F(DirectorGLTest, AFrameClearsTheBufferThenRendersTheQueue) {
    // Starts the animation and steps past its first, zero-delta tick, so the quad below is drawn
    // by an ordinary frame.
    director->startAnimation();
    step();
    // Paints the buffer white, then restores a black clear colour, so black pixels later prove
    // that the frame cleared before drawing.
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    // Under the default 3D projection a quad at depth 0 lands where its points say.
    V3F_C4B_T2F_Quad quad = square(100, 100, 200, 0);
    queue(&quad);
    step();
    const host::Frame frame = readFrame();

    // The square spans 100..300, so 110 and 290 are inside, while 95 and 305 are just outside on
    // either side.
    EXPECT_TRUE(colourNear(pixelAt(frame, 110, 110), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 290, 290), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 95, 200), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 305, 200), kBlack));
    EXPECT_TRUE(colourNear(pixelAt(frame, 600, 400), kBlack));
    // One quad command makes one batch.
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(DirectorGLTest, AFrameDrawsWhatTheRunningScenesNodesQueued) {
    director->setProjection(Director::Projection::_2D);
    tessera::Scene* scene = tessera::Scene::create();
    QuadNode* node = QuadNode::create(square(0, 0, 50, 0), makeSolidTexture(Color4B(255, 255, 255, 255)));
    // The node's transform moves the 0..50 square to 400..450 by 300..350. So 425, 325 is its
    // centre, while 25, 25, where the untransformed square would be, stays black.
    node->setPosition(400, 300);
    scene->addChild(node);
    director->runWithScene(scene);
    // Two ticks: the first after runWithScene draws nothing, and the second enters the scene and
    // draws it.
    steps(2);
    const host::Frame frame = readFrame();

    EXPECT_TRUE(colourNear(pixelAt(frame, 425, 325), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 25, 25), kBlack));
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
}

TEST_F(DirectorGLTest, Under3DANearerQuadLooksLarger) {
    // 100 x 100 about the centre, half-way to the eye: about 200 x 200 on screen.
    V3F_C4B_T2F_Quad quad = square(518, 270, 100, 640.0f / 1.1566f / 2.0f);
    queue(&quad);
    glClear(GL_COLOR_BUFFER_BIT);
    // Renders the queue directly, without a director tick, into the buffer just cleared.
    director->getRenderer()->render();
    const host::Frame frame = readFrame();

    // 200 pixels on screen about 568, 320 spans 468..668, so 90 off the centre is inside and 110
    // is outside.
    EXPECT_TRUE(colourNear(pixelAt(frame, 568 + 90, 320 + 90), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 568 - 90, 320 - 90), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(frame, 568 + 110, 320), kBlack));

    // Under the orthographic projection depth does not scale the quad. It spans 518..618, so 45
    // off the centre is inside and 55 is outside.
    director->setProjection(Director::Projection::_2D);
    queue(&quad);
    glClear(GL_COLOR_BUFFER_BIT);
    director->getRenderer()->render();
    const host::Frame flat = readFrame();
    EXPECT_TRUE(colourNear(pixelAt(flat, 568 + 45, 320 + 45), kGreen));
    EXPECT_TRUE(colourNear(pixelAt(flat, 568 + 55, 320), kBlack));
}

}  // namespace
