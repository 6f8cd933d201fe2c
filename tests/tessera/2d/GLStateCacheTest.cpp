/*
 * Checks the state cache in tessera::GL. Each wrapper reaches GL only when the requested state
 * differs from what the cache last recorded. Deleting a texture or program through it drops that
 * name from the cache, and invalidateStateCache makes the next request reach GL again. Tests count
 * calls with GLCallCounter and read real GL state back to confirm the calls took effect. SetUp
 * invalidates the cache because state left by earlier tests need not match what it remembers.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "support/gl/GLCallCounter.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/GLExtensions.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/foundation/Configuration.h"

namespace {

using testing_support::GLCall;
using testing_support::GLCallCounter;

class GLStateCacheTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        tessera::GL::invalidateStateCache();
    }
};

TEST_F(GLStateCacheTest, BlendingOffMakesNoBlendFuncCallAndARepeatMakesNone) {
    GLCallCounter calls;
    // GL_ONE, GL_ZERO leaves the source colour unchanged, so the wrapper disables GL_BLEND instead
    // of setting a function, and repeating it costs nothing.
    tessera::GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.count(GLCall::Disable), 1);
    EXPECT_EQ(calls.count(GLCall::BlendFunc), 0);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    tessera::GL::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_EQ(calls.count(GLCall::Disable), 1);

    // Any other pair enables blending once and sets the function once, however often it is
    // requested.
    tessera::GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    tessera::GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(calls.count(GLCall::Enable), 1);
    EXPECT_EQ(calls.count(GLCall::BlendFunc), 1);
    GLint source = 0;
    GLint destination = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);

    // After invalidation the same pair is sent again although GL already holds it.
    tessera::GL::invalidateStateCache();
    tessera::GL::blendFunc(GL_SRC_ALPHA, GL_ONE);
    EXPECT_EQ(calls.count(GLCall::BlendFunc), 2);
}

TEST_F(GLStateCacheTest, ATextureIsBoundOnceUntilDeletedOrForgotten) {
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    GLCallCounter calls;

    tessera::GL::bindTexture2DN(0, textures[0]);
    tessera::GL::bindTexture2DN(0, textures[0]);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 1);

    // Deleting through the cache forgets the binding, so a texture generated afterwards is bound
    // even if GL hands back the same name.
    tessera::GL::deleteTexture(textures[0]);
    glGenTextures(1, &textures[0]);
    tessera::GL::bindTexture2D(textures[0]);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 2);

    tessera::GL::invalidateStateCache();
    tessera::GL::bindTexture2D(textures[0]);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 3);

    tessera::GL::deleteTexture(textures[0]);
    tessera::GL::deleteTexture(textures[1]);
}

TEST_F(GLStateCacheTest, TheTextureUnitIsSelectedOnlyWhenItChanges) {
    GLuint textures[2] = {0, 0};
    glGenTextures(2, textures);
    tessera::GL::bindTexture2DN(0, textures[0]);
    GLCallCounter calls;

    // Moving to unit 1 selects it once; the second bind on the same unit needs no glActiveTexture.
    tessera::GL::bindTexture2DN(1, textures[1]);
    tessera::GL::bindTexture2DN(1, textures[0]);
    EXPECT_EQ(calls.count(GLCall::ActiveTexture), 1);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 2);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE1);

    tessera::GL::bindTexture2DN(0, textures[1]);
    EXPECT_EQ(calls.count(GLCall::ActiveTexture), 2);

    calls.reset();
    // A unit equal to kMaxTextureUnits is out of range and makes neither call.
    tessera::GL::bindTexture2DN(tessera::GL::kMaxTextureUnits, textures[0]);
    EXPECT_EQ(calls.count(GLCall::ActiveTexture), 0);
    EXPECT_EQ(calls.count(GLCall::BindTexture), 0);

    glDeleteTextures(2, textures);
}

TEST_F(GLStateCacheTest, AProgramIsUsedOnceUntilDeletedOrForgotten) {
    GLuint programs[2] = {glCreateProgram(), glCreateProgram()};
    GLCallCounter calls;

    tessera::GL::useProgram(programs[0]);
    tessera::GL::useProgram(programs[0]);
    EXPECT_EQ(calls.count(GLCall::UseProgram), 1);
    tessera::GL::useProgram(programs[1]);
    EXPECT_EQ(calls.count(GLCall::UseProgram), 2);

    tessera::GL::invalidateStateCache();
    tessera::GL::useProgram(programs[1]);
    EXPECT_EQ(calls.count(GLCall::UseProgram), 3);

    // Deleting the current program clears it from the cache, so using that name again reaches GL.
    tessera::GL::deleteProgram(programs[1]);
    tessera::GL::useProgram(programs[1]);
    EXPECT_EQ(calls.count(GLCall::UseProgram), 4);
    EXPECT_EQ(calls.count(GLCall::DeleteProgram), 1);

    // Unbinding before deleting leaves no program of this test in use afterwards.
    tessera::GL::useProgram(0);
    tessera::GL::deleteProgram(programs[0]);
}

TEST_F(GLStateCacheTest, VertexAttribArraysChangeOnlyWhereTheirFlagDiffers) {
    GLCallCounter calls;
    // The flag for position, colour and texture coordinates enables three arrays; asking for
    // position alone then disables the other two.
    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_EQ(calls.count(GLCall::EnableVertexAttribArray), 3);

    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_POS_COLOR_TEX);
    EXPECT_EQ(calls.count(GLCall::EnableVertexAttribArray), 3);

    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(calls.count(GLCall::DisableVertexAttribArray), 2);
    GLint enabled = GL_TRUE;
    glGetVertexAttribiv(tessera::GLProgram::VERTEX_ATTRIB_COLOR, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);

    tessera::GL::invalidateStateCache();
    // After invalidation, position alone costs one glEnableVertexAttribArray although it is
    // already enabled. The NONE request that follows leaves every array disabled.
    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_POSITION);
    EXPECT_EQ(calls.count(GLCall::EnableVertexAttribArray), 4);
    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_NONE);
}

TEST_F(GLStateCacheTest, VertexArrayObjectsAreBoundOnlyWhenSupportedAndChanged) {
    ASSERT_TRUE(tessera::Configuration::getInstance()->supportsShareableVAO());
    GLCallCounter calls;

    // With VAOs supported, binding 0 straight after SetUp's invalidation makes no call.
    tessera::GL::bindVAO(0);
    EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 0);

    // With the capability turned off a VAO bind makes no call; gatherGPUInfo then reads the real
    // capabilities back.
    tessera::Configuration::getInstance()->overrideCapability(
        tessera::Configuration::Capability::SHAREABLE_VAO, false);
    tessera::GL::bindVAO(7);
    EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 0);
    tessera::Configuration::getInstance()->gatherGPUInfo();

    GLuint vao = 0;
    tessera::glExtensions().genVertexArrays(1, &vao);
    tessera::GL::bindVAO(vao);
    tessera::GL::bindVAO(vao);
    EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 1);
    // Enabling vertex attributes while a VAO is bound issues one more VAO bind, taking the count
    // to 2.
    tessera::GL::enableVertexAttribs(tessera::GLProgram::VERTEX_ATTRIB_FLAG_NONE);
    EXPECT_EQ(calls.count(GLCall::BindVertexArrayOES), 2);
    tessera::glExtensions().deleteVertexArrays(1, &vao);
}

}  // namespace
