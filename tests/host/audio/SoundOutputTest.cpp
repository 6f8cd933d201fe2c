/*
 * Checks how a parsed sound output choice, taken with a pace, is turned by useSoundOutput into
 * OpenAL Soft's environment variables and, for some choices, an installed LoopbackMixer. Each test
 * first parses the choice with SoundOutput::parse, then applies it with useSoundOutput, then reads
 * back the environment and LoopbackMixer::installed(). The fixture holds ScopedEnvironment members
 * for three ALSOFT_ variables. TearDown uninstalls any mixer a failed assertion left behind.
 */
#include "host/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/audio/LoopbackMixer.h"
#include "host/audio/SoundDevice.h"
#include "support/StorageSandbox.h"

namespace {

using host::LoopbackMixer;
using host::SoundOutput;
using host::SoundPace;
using testing_support::ScopedEnvironment;

class SoundOutputTest : public testing_support::StorageSandbox {
protected:
    // An ASSERT inside a case loop returns before that loop's own uninstall, so the mixer is
    // dropped here, before the sandbox's own teardown runs.
    void TearDown() override {
        LoopbackMixer::install(nullptr);
        StorageSandbox::TearDown();
    }

    // All three are built with nullptr for their variable; the cases then read these same
    // variables back after useSoundOutput.
    ScopedEnvironment drivers{"ALSOFT_DRIVERS", nullptr};
    ScopedEnvironment configuration{"ALSOFT_CONF", nullptr};
    ScopedEnvironment logLevel{"ALSOFT_LOGLEVEL", nullptr};
};

// Turns an absent variable into the text "(unset)", so expectations can compare it like any other
// string instead of testing for null.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "(unset)";
}

// Headless, the program mixes the sound itself on the game's clock, null
// included, and OpenAL Soft starts none of its outputs for it; in a window
// null is OpenAL Soft's own. Nothing is written where OpenAL Soft reads its
// configuration, and its own lines are off unless the user asked for them.
TEST_F(SoundOutputTest, EachChoiceReachesOpenALSoftOrTheProgramsOwnMixer) {
    // Each row gives a choice, a pace and the expected outcome. For example, "null" in real time
    // leaves ALSOFT_DRIVERS as "null" for OpenAL Soft's own null output, while on the game clock
    // it becomes "none" and the program mixes by itself.
    const struct {
        std::string choice;
        SoundPace pace;
        const char* drivers;
        bool mixedByTheProgram;
    } cases[] = {
        {"system", SoundPace::RealTime, "(unset)", false},
        {"system", SoundPace::GameClock, "(unset)", false},
        {"null", SoundPace::RealTime, "null", false},
        {"null", SoundPace::GameClock, "none", true},
        {"off", SoundPace::RealTime, "none", false},
        {"off", SoundPace::GameClock, "none", false},
        {"wave:" + root() + "/a.wav", SoundPace::RealTime, "none", true},
        {"wave:" + root() + "/b.wav", SoundPace::GameClock, "none", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice + (c.pace == SoundPace::RealTime ? " in real time" : " on the game's clock"));
        // The previous case's useSoundOutput set these two, so they are cleared for each case.
        // ALSOFT_CONF is not cleared and must stay unset through every case.
        unsetenv("ALSOFT_DRIVERS");
        unsetenv("ALSOFT_LOGLEVEL");
        SoundOutput output;
        std::string error;
        ASSERT_TRUE(SoundOutput::parse(c.choice, &output, &error)) << error;
        ASSERT_TRUE(host::useSoundOutput(output, c.pace, &error)) << error;
        EXPECT_EQ(environment("ALSOFT_DRIVERS"), c.drivers);
        EXPECT_EQ(environment("ALSOFT_CONF"), "(unset)");
        EXPECT_EQ(environment("ALSOFT_LOGLEVEL"), "0");
        EXPECT_EQ(host::soundOutputIsOff(), output.kind == SoundOutput::Kind::Off);
        LoopbackMixer* mixer = LoopbackMixer::installed();
        // ASSERT, not EXPECT, so that a mixer of the wrong presence is not read through as null
        // below.
        ASSERT_EQ(mixer != nullptr, c.mixedByTheProgram);
        if (mixer != nullptr) {
            EXPECT_EQ(mixer->pace(), c.pace);
        }
        // Uninstalled before the next case so that installed() only shows what that case's
        // useSoundOutput made.
        LoopbackMixer::install(nullptr);
    }
    // Wave captures go through the program's own mixer, so no configuration file for OpenAL Soft's
    // wave writer is left in the caches folder.
    EXPECT_FALSE(std::filesystem::exists(cachesFolder() + "/openal-wave.conf"));
}

// A level of OpenAL Soft's own messages that the user set is kept.
TEST_F(SoundOutputTest, TheUsersLevelOfOpenALSoftsMessagesIsKept) {
    // Set before useSoundOutput, which would otherwise write "0" as the other test shows.
    setenv("ALSOFT_LOGLEVEL", "3", 1);
    SoundOutput output;
    std::string error;
    ASSERT_TRUE(SoundOutput::parse("system", &output, &error)) << error;
    ASSERT_TRUE(host::useSoundOutput(output, SoundPace::RealTime, &error)) << error;
    EXPECT_EQ(environment("ALSOFT_LOGLEVEL"), "3");
}

// The file is named exactly as given: no configuration reader stands
// between, to cut a name at "#" or expand "$".
TEST_F(SoundOutputTest, TheCaptureIsWrittenUnderTheVeryNameGiven) {
    const std::string folder = cachesFolder() + "/captures";
    std::filesystem::create_directories(folder);
    const std::string names[] = {"a#b.wav", "$HOMEX.wav", "${HOME}.wav", "line\nbreak.wav", "sp ace's.wav"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        SoundOutput output;
        std::string error;
        ASSERT_TRUE(SoundOutput::parse("wave:" + folder + "/" + name, &output, &error)) << error;
        ASSERT_TRUE(host::useSoundOutput(output, SoundPace::GameClock, &error)) << error;
        // Mixing 735 frames forces a write; the expected size is 44 header bytes plus 735 frames
        // at 4 bytes each.
        LoopbackMixer::installed()->mixUntil(735);
        LoopbackMixer::install(nullptr);
        EXPECT_EQ(std::filesystem::file_size(folder + "/" + name), 44u + 735u * 4u);
    }
    // Exactly five entries show that each name made its own file and that none was cut or expanded
    // into another name.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 5);
}

TEST_F(SoundOutputTest, UnknownChoicesAndCapturesThatCannotBeWrittenAreRefused) {
    const struct {
        const char* choice;
        const char* reason;
    } unknown[] = {
        {"speakers", "unknown sound output 'speakers' (system, null, wave:FILE or off)"},
        {"wave:", "unknown sound output 'wave:' (system, null, wave:FILE or off)"},
    };
    for (const auto& c : unknown) {
        SCOPED_TRACE(c.choice);
        SoundOutput output;
        std::string error;
        EXPECT_FALSE(SoundOutput::parse(c.choice, &output, &error));
        EXPECT_EQ(error, c.reason);
    }

    // The choice parses even though its folder does not exist; it is only refused when
    // useSoundOutput opens the file, and it then leaves no mixer installed.
    SoundOutput output;
    std::string error;
    ASSERT_TRUE(SoundOutput::parse("wave:/nonexistent-folder/capture.wav", &output, &error));
    EXPECT_FALSE(host::useSoundOutput(output, SoundPace::GameClock, &error));
    EXPECT_EQ(error, "cannot write the sound to /nonexistent-folder/capture.wav: No such file or directory");
    EXPECT_EQ(LoopbackMixer::installed(), nullptr);
}

}  // namespace
