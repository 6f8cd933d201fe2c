/*
 * Checks the ShaderCache's built-in programs on a live GL context. Each key must yield a linked
 * program whose attributes sit at the listed slots. Loading again must keep the same objects, and
 * destroying the singleton must make the next getInstance build new ones. kBuiltinPrograms gives
 * each key with the attribute names and the locations glGetAttribLocation must report.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/gl/GLFixture.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/ShaderCache.h"

namespace {

using tessera::GLProgram;
using tessera::ShaderCache;

struct BuiltinProgramCase {
    const char* key;
    std::vector<std::pair<const char*, GLint>> attributes;
};

// Locations are 0, 1 and 2 for position, colour and texture coordinates. Programs lacking an
// attribute list only those they have, and names are looked up exactly as spelt here.
const BuiltinProgramCase kBuiltinPrograms[] = {
    {"ShaderPositionTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderPositionTextureColor_noMVP", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderPositionTextureColorAlphaTest", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderPositionTextureColorAlphaTest_NoMV", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderPositionColor", {{"a_position", 0}, {"a_color", 1}}},
    {"ShaderPositionColor_noMVP", {{"a_position", 0}, {"a_color", 1}}},
    {"ShaderPositionTexture", {{"a_position", 0}, {"a_texCoord", 2}}},
    {"ShaderPositionTexture_uColor", {{"a_position", 0}, {"a_texCoord", 2}}},
    {"ShaderPositionTextureA8Color", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderPosition_uColor", {{"a_position", 0}}},
    {"ShaderPositionLengthTextureColor", {{"a_position", 0}, {"a_color", 1}, {"a_texcoord", 2}}},
    {"ShaderLabelDFNormal", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderLabelDFGlow", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderLabelNormal", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
    {"ShaderLabelOutline", {{"a_position", 0}, {"a_color", 1}, {"a_texCoord", 2}}},
};

using ShaderCacheTest = testing_support::GLFixture;

TEST_F(ShaderCacheTest, BuildsTheFifteenBuiltinProgramsLinkedWithTheirAttributeSlots) {
    std::set<GLuint> names;
    for (const BuiltinProgramCase& builtin : kBuiltinPrograms) {
        SCOPED_TRACE(builtin.key);
        GLProgram* program = ShaderCache::getInstance()->getProgram(builtin.key);
        ASSERT_NE(program, nullptr);
        // Collects GL program names; the set must reach 15, so no two keys share a program object.
        names.insert(program->getProgram());
        GLint linked = GL_FALSE;
        glGetProgramiv(program->getProgram(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        for (const auto& attribute : builtin.attributes) {
            EXPECT_EQ(glGetAttribLocation(program->getProgram(), attribute.first), attribute.second)
                << attribute.first;
        }
    }
    EXPECT_EQ(names.size(), 15u);
    // An unknown key yields nullptr rather than a program.
    EXPECT_EQ(ShaderCache::getInstance()->getProgram("ShaderNoSuchThing"), nullptr);
}

TEST_F(ShaderCacheTest, LoadingAgainKeepsThePrograms) {
    ShaderCache* cache = ShaderCache::getInstance();
    GLProgram* before = cache->getProgram("ShaderPositionTextureColor_noMVP");
    const unsigned int references = before->getReferenceCount();
    // Loading the defaults again must neither replace the cached program nor retain it once more.
    cache->loadDefaultShaders();
    EXPECT_EQ(cache->getProgram("ShaderPositionTextureColor_noMVP"), before);
    EXPECT_EQ(before->getReferenceCount(), references);
}

TEST_F(ShaderCacheTest, AfterDestroyInstanceTheProgramsAreBuiltAnew) {
    GLProgram* old = ShaderCache::getInstance()->getProgram("ShaderPositionColor_noMVP");
    // Retained so the old object outlives destroyInstance and can be compared with the new one; it
    // is released at the end.
    old->retain();
    ShaderCache::destroyInstance();

    GLProgram* fresh = ShaderCache::getInstance()->getProgram("ShaderPositionColor_noMVP");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_NE(fresh->getProgram(), old->getProgram());
    old->release();
}

}  // namespace
