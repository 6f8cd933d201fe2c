/*
 * Tests the Configuration singleton. It covers the fixed build entries and the defaults returned
 * for absent keys, the text dump, and gathering GPU information both without a GL context and with
 * one. With a context, the values are compared to what the driver reports, and overrides of
 * capabilities and texture size are checked until the next gathering replaces them. TearDown
 * destroys the instance so each test starts from a fresh one.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/gl/GLFixture.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Value.h"

namespace {

using tessera::Configuration;
using tessera::Value;

class ConfigurationTest : public ::testing::Test {
protected:
    // Destroying the singleton resets overrides and gathered values that one test would otherwise
    // leave behind for the next.
    void TearDown() override { Configuration::destroyInstance(); }
};

TEST_F(ConfigurationTest, HoldsTheFixedEntriesAndAnswersTheDefaultForAnAbsentKey) {
    Configuration* configuration = Configuration::getInstance();
    EXPECT_EQ(configuration->getValue("tessera.version").asString(), "tessera 3.0");
    EXPECT_EQ(configuration->getValue("tessera.build_type").asString(), "RELEASE");
    EXPECT_TRUE(configuration->getValue("tessera.compiled_with_gl_state_cache").asBool());
    EXPECT_EQ(configuration->getValue("tessera.compiled_with_profiler").getType(), Value::Type::BOOLEAN);
    EXPECT_FALSE(configuration->getValue("tessera.compiled_with_profiler").asBool());

    // Absent keys return the default that was passed in, or a value of type NONE when no default
    // is given.
    EXPECT_EQ(configuration->getValue("tessera.fps", Value(60)).asInt(), 60);
    EXPECT_EQ(configuration->getValue("tessera.gl.projection", Value("3d")).asString(), "3d");
    EXPECT_EQ(configuration->getValue("no.such.key").getType(), Value::Type::NONE);
}

TEST_F(ConfigurationTest, DescribesTheWholeDictionary) {
    const std::string info = Configuration::getInstance()->getInfo();
    EXPECT_NE(info.find("tessera.version"), std::string::npos) << info;
    EXPECT_NE(info.find("tessera 3.0"), std::string::npos) << info;
    EXPECT_NE(info.find("RELEASE"), std::string::npos) << info;
}

TEST_F(ConfigurationTest, GatheringWithoutAContextIsNoCrash) {
    // glGetString returns null when no context is current. Any other process state would make the
    // expected empty values wrong, so the test is skipped.
    if (glGetString(GL_VERSION) != nullptr) {
        GTEST_SKIP() << "a GL context is current in this process";
    }
    Configuration* configuration = Configuration::getInstance();
    configuration->gatherGPUInfo();
    EXPECT_EQ(configuration->getValue("gl.vendor").asString(), "");
    EXPECT_EQ(configuration->getMaxTextureSize(), 0);
    EXPECT_FALSE(configuration->supportsShareableVAO());
    EXPECT_FALSE(configuration->supportsS3TC());
    // NPOT support reads true even when nothing was gathered, unlike the other capabilities.
    EXPECT_TRUE(configuration->supportsNPOT());
}

class ConfigurationGPUTest : public testing_support::GLFixture {};

// A plain substring search over the driver's extension string, which is null when no context is
// current.
bool driverHas(const char* extension) {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, extension) != nullptr;
}

TEST_F(ConfigurationGPUTest, GathersTheDriversStringsLimitsAndCapabilities) {
    Configuration* configuration = Configuration::getInstance();
    // The gathered strings and limits must match what the driver reports directly, both through
    // the getters and through the "gl.*" dictionary entries.
    EXPECT_EQ(configuration->getValue("gl.vendor").asString(),
              reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_EQ(configuration->getValue("gl.version").asString(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    EXPECT_EQ(configuration->getMaxTextureSize(), maxTextureSize);
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), maxTextureSize);
    EXPECT_GT(configuration->getValue("gl.max_texture_units").asInt(), 0);

    EXPECT_TRUE(configuration->supportsShareableVAO());
    EXPECT_TRUE(configuration->getValue("gl.supports_vertex_array_object").asBool());
    EXPECT_TRUE(configuration->supportsNPOT());
    EXPECT_EQ(configuration->supportsS3TC(), driverHas("GL_EXT_texture_compression_s3tc"));
    EXPECT_EQ(configuration->supportsPVRTC(), driverHas("GL_IMG_texture_compression_pvrtc"));
    EXPECT_EQ(configuration->getValue("gl.supports_ETC1").asBool(),
              driverHas("GL_OES_compressed_ETC1_RGB8_texture"));
    // supportsETC is expected false whatever the gl.supports_ETC1 entry holds.
    EXPECT_FALSE(configuration->supportsETC());
}

TEST_F(ConfigurationGPUTest, AnOverrideLastsUntilTheNextGathering) {
    Configuration* configuration = Configuration::getInstance();
    // Each override changes the getter and the matching dictionary entry together.
    configuration->overrideCapability(Configuration::Capability::SHAREABLE_VAO, false);
    configuration->overrideCapability(Configuration::Capability::PVRTC, true);
    configuration->overrideMaxTextureSize(1024);
    EXPECT_FALSE(configuration->supportsShareableVAO());
    EXPECT_FALSE(configuration->getValue("gl.supports_vertex_array_object").asBool());
    EXPECT_TRUE(configuration->supportsPVRTC());
    EXPECT_EQ(configuration->getMaxTextureSize(), 1024);
    EXPECT_EQ(configuration->getValue("gl.max_texture_size").asInt(), 1024);

    // Gathering again discards the overrides. The final check assumes the driver allows textures
    // larger than 1024.
    configuration->gatherGPUInfo();
    EXPECT_TRUE(configuration->supportsShareableVAO());
    EXPECT_FALSE(configuration->supportsPVRTC());
    EXPECT_GT(configuration->getMaxTextureSize(), 1024);
}

}  // namespace
