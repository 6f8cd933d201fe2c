#include "host/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/StorageSandbox.h"

namespace {

using host::SoundOutput;
using testing_support::ScopedEnvironment;

class SoundOutputTest : public testing_support::StorageSandbox {
protected:
    ScopedEnvironment drivers{"ALSOFT_DRIVERS", nullptr};
    ScopedEnvironment configuration{"ALSOFT_CONF", nullptr};
};

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

TEST_F(SoundOutputTest, EachChoiceReachesOpenALSoftThroughItsEnvironment) {
    const struct {
        const char* choice;
        const char* drivers;
    } cases[] = {{"system", "(unset)"}, {"null", "null"}, {"off", "none"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        unsetenv("ALSOFT_DRIVERS");
        SoundOutput output;
        std::string error;
        ASSERT_TRUE(SoundOutput::parse(c.choice, &output, &error)) << error;
        ASSERT_TRUE(host::useSoundOutput(output, &error)) << error;
        EXPECT_EQ(environment("ALSOFT_DRIVERS"), c.drivers);
        EXPECT_EQ(environment("ALSOFT_CONF"), "(unset)");
    }
}

TEST_F(SoundOutputTest, TheWaveWriterGetsItsFileAsAnAbsolutePathInAConfigurationOfItsOwn) {
    SoundOutput output;
    std::string error;
    ASSERT_TRUE(SoundOutput::parse("wave:capture.wav", &output, &error)) << error;
    EXPECT_EQ(output.kind, SoundOutput::Kind::Wave);
    ASSERT_TRUE(host::useSoundOutput(output, &error)) << error;

    EXPECT_EQ(environment("ALSOFT_DRIVERS"), "wave");
    EXPECT_EQ(environment("ALSOFT_CONF"), cachesFolder() + "/openal-wave.conf");
    char* cwd = getcwd(nullptr, 0);
    EXPECT_EQ(readFile(cachesFolder() + "/openal-wave.conf"),
              "[general]\ndrivers=wave\n[wave]\nfile=" + std::string(cwd) + "/capture.wav\n");
    std::free(cwd);
}

TEST_F(SoundOutputTest, UnknownChoicesAndFileNamesThatWouldBreakTheConfigurationAreRefused) {
    const struct {
        const char* choice;
        const char* reason;
    } cases[] = {
        {"speakers", "unknown sound output 'speakers' (system, null, wave:FILE or off)"},
        {"wave:", "unknown sound output 'wave:' (system, null, wave:FILE or off)"},
        {"wave:a\n[general]\ndrivers=alsa", "the sound file's name has a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        SoundOutput output;
        std::string error;
        EXPECT_FALSE(SoundOutput::parse(c.choice, &output, &error));
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace
