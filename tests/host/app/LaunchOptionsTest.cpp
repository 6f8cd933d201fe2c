/*
 * Tests LaunchOptions::parse, which fills a LaunchOptions from command-line arguments and the
 * TESSERA_ environment variables and returns false with a reason in the error string when it
 * refuses them. The cases show flags winning over variables and variables over defaults for the
 * device, frame count, script, log, frame rate, server, course, sound output, log routing and
 * statistics. Each fixture clears the variables before and after, since they live in the process
 * environment and would otherwise carry from one test into the next. Refusals are compared word
 * for word, including how control characters in the input are shown.
 */
#include "host/app/LaunchOptions.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

using host::LaunchOptions;

// The variables cleared around the tests; TESSERA_STATS is not among them, so LaunchStatsTest
// clears it itself.
constexpr const char* kVariables[] = {"TESSERA_BACKEND", "TESSERA_DEVICE",     "TESSERA_FRAMES",
                                      "TESSERA_SCRIPT",  "TESSERA_FRAMES_DIR", "TESSERA_LOG",
                                      "TESSERA_COURSE",  "TESSERA_SERVER",     "TESSERA_SOUND",
                                      "TESSERA_VERBOSE", "TESSERA_FRAME_RATE"};

// One set of inputs and the options expected from it; cases that name no frame rate expect the
// default of 60.
struct OptionsCase {
    const char* name;
    std::vector<std::string> arguments;
    std::vector<std::pair<const char*, const char*>> environment;
    std::string device;
    int64_t frames;
    std::string scriptPath;
    std::string logPath;
    int frameRate = 60;
};

// unsetenv is POSIX and does nothing for a variable that is not set.
void unsetVariables() {
    for (const char* variable : kVariables) {
        unsetenv(variable);
    }
}

class LaunchOptionsTest : public ::testing::TestWithParam<OptionsCase> {
protected:
    void SetUp() override { unsetVariables(); }
    void TearDown() override { unsetVariables(); }
};

class LaunchOptionsServerTest : public ::testing::Test {
protected:
    void SetUp() override { unsetVariables(); }
    void TearDown() override { unsetVariables(); }
};

// setenv with 1 overwrites any value already there.
TEST_P(LaunchOptionsTest, FlagsWinOverTheEnvironmentWhichWinsOverTheDefaults) {
    const OptionsCase& param = GetParam();
    for (const auto& [variable, value] : param.environment) {
        setenv(variable, value, 1);
    }
    LaunchOptions options;
    std::string error;

    ASSERT_TRUE(LaunchOptions::parse(param.arguments, &options, &error)) << error;

    // No case names a backend, so each gets the headless default.
    EXPECT_EQ(options.backend, "headless");
    EXPECT_EQ(options.device.name, param.device);
    EXPECT_EQ(options.frames, param.frames);
    EXPECT_EQ(options.scriptPath, param.scriptPath);
    // With no log named a headless run writes its event log to "-".
    EXPECT_EQ(options.eventLogPath(), param.logPath);
    EXPECT_EQ(options.frameRate, param.frameRate);
    // None of these cases names a server, so the address stays empty.
    EXPECT_EQ(options.serverAddress, "");
}

TEST_F(LaunchOptionsServerTest, NamesTheServerByFlagOrEnvironment) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* environment;
        std::string serverAddress;
    };
    // The last case shows a flag with an empty value still wins over the variable, leaving the
    // address empty.
    const Case cases[] = {
        {"flag", {"--server", "http://127.0.0.1:8080/"}, nullptr, "http://127.0.0.1:8080/"},
        {"environment", {}, "https://example.test/", "https://example.test/"},
        {"flag over environment",
         {"--server", "http://127.0.0.1/"},
         "https://example.test/",
         "http://127.0.0.1/"},
        {"flag naming none", {"--server", ""}, "https://example.test/", ""},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The variable is unset when a case has none, since this loop does not clear the
        // environment between cases.
        if (testCase.environment != nullptr) {
            setenv("TESSERA_SERVER", testCase.environment, 1);
        } else {
            unsetenv("TESSERA_SERVER");
        }
        LaunchOptions options;
        std::string error;

        ASSERT_TRUE(LaunchOptions::parse(testCase.arguments, &options, &error)) << error;

        EXPECT_EQ(options.serverAddress, testCase.serverAddress);
    }
}

// Defaults: the 4-inch device, 600 frames, no script, the event log on "-" and 60 frames a second.
// FlagOverEnvironment overrides only the device, so the frame count keeps its default.
INSTANTIATE_TEST_SUITE_P(Cases, LaunchOptionsTest,
                         ::testing::Values(OptionsCase{"Defaults", {}, {}, "4-inch", 600, "", "-"},
                                           OptionsCase{"Flags",
                                                       {"--device", "3.5-inch", "--frames", "30", "--script",
                                                        "a.txt", "--log", "l", "--frame-rate", "20"},
                                                       {},
                                                       "3.5-inch",
                                                       30,
                                                       "a.txt",
                                                       "l",
                                                       20},
                                           OptionsCase{"Environment",
                                                       {},
                                                       {{"TESSERA_DEVICE", "3.5-inch"},
                                                        {"TESSERA_FRAMES", "5"},
                                                        {"TESSERA_FRAME_RATE", "30"}},
                                                       "3.5-inch",
                                                       5,
                                                       "",
                                                       "-",
                                                       30},
                                           OptionsCase{"FlagOverEnvironment",
                                                       {"--device", "4-inch"},
                                                       {{"TESSERA_DEVICE", "3.5-inch"}},
                                                       "4-inch",
                                                       600,
                                                       "",
                                                       "-"}),
                         [](const auto& info) { return std::string(info.param.name); });

class LaunchCourseTest : public ::testing::Test {
protected:
    // Only TESSERA_COURSE is cleared, and TearDown clears it again by calling SetUp.
    void SetUp() override { unsetenv("TESSERA_COURSE"); }
    void TearDown() override { SetUp(); }
};

TEST_F(LaunchCourseTest, TheGameStartsAtTheTitleUnlessACourseIsNamed) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(LaunchOptions::parse({}, &options, &error)) << error;
    // −1 stands for no course.
    EXPECT_EQ(options.course, -1);

    setenv("TESSERA_COURSE", "2", 1);
    // The same options object is parsed into again, and each parse sets course afresh.
    ASSERT_TRUE(LaunchOptions::parse({}, &options, &error)) << error;
    EXPECT_EQ(options.course, 2);
    // TESSERA_COURSE is still 2 here, so this shows the flag's 0 winning over it.
    ASSERT_TRUE(LaunchOptions::parse({"--course", "0"}, &options, &error)) << error;
    EXPECT_EQ(options.course, 0);
}

class LaunchSoundTest : public ::testing::Test {
protected:
    void SetUp() override { unsetVariables(); }
    void TearDown() override { unsetVariables(); }
};

// Unless told, the window plays through the desktop's sound and a headless
// run, which may have no sound card, through OpenAL Soft's null output.
TEST_F(LaunchSoundTest, TheSoundGoesWhereTheRunChoosesElseWhereItsBackendCan) {
    using Kind = host::SoundOutput::Kind;
    // wave:FILE gives the Wave kind with the text after "wave:" as the file; off from the
    // environment gives Off, and the flag's system wins over that.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        const char* environment;
        Kind kind;
        std::string waveFile;
    } cases[] = {
        {"headless", {}, nullptr, Kind::Null, ""},
        {"window", {"--backend", "window"}, nullptr, Kind::System, ""},
        {"flag", {"--sound", "wave:out.wav"}, nullptr, Kind::Wave, "out.wav"},
        {"environment", {"--backend", "window"}, "off", Kind::Off, ""},
        {"flag over environment", {"--sound", "system"}, "off", Kind::System, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every pass, since only some cases set TESSERA_SOUND.
        unsetVariables();
        if (c.environment != nullptr) {
            setenv("TESSERA_SOUND", c.environment, 1);
        }
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(LaunchOptions::parse(c.arguments, &options, &error)) << error;
        EXPECT_EQ(options.soundOutput().kind, c.kind);
        EXPECT_EQ(options.soundOutput().waveFile, c.waveFile);
    }
}

class LaunchTerminalTest : public ::testing::Test {
protected:
    void SetUp() override { unsetVariables(); }
    void TearDown() override { unsetVariables(); }
};

// A window's terminal is the player's: no event log there unless one is
// asked for, and the engine's debug lines only when asked for.
TEST_F(LaunchTerminalTest, AWindowWritesNoEventLogAndNoDebugLinesUnlessAskedTo) {
    using Routing = host::LogRouting;
    // A headless run logs to "-" and routes to standard output even with --verbose; a window has
    // no event log unless --log or TESSERA_LOG names one, and is quiet unless --verbose or
    // TESSERA_VERBOSE=1 asks otherwise.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::pair<const char*, const char*>> environment;
        std::string eventLogPath;
        Routing logRouting;
    } cases[] = {
        {"headless", {}, {}, "-", Routing::StandardOutput},
        {"headless, verbose", {"--verbose"}, {}, "-", Routing::StandardOutput},
        {"window", {"--backend", "window"}, {}, "", Routing::Quiet},
        {"window, log to a file",
         {"--backend", "window", "--log", "events.jsonl"},
         {},
         "events.jsonl",
         Routing::Quiet},
        {"window, log to standard output", {"--backend", "window", "--log", "-"}, {}, "-", Routing::Quiet},
        {"window, log from the environment",
         {"--backend", "window"},
         {{"TESSERA_LOG", "e.jsonl"}},
         "e.jsonl",
         Routing::Quiet},
        {"window, verbose", {"--backend", "window", "--verbose"}, {}, "", Routing::Verbose},
        {"window, verbose from the environment",
         {"--backend", "window"},
         {{"TESSERA_VERBOSE", "1"}},
         "",
         Routing::Verbose},
        {"the switch over the environment",
         {"--backend", "window", "--verbose"},
         {{"TESSERA_VERBOSE", "0"}},
         "",
         Routing::Verbose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on every pass so one case's variables do not reach the next.
        unsetVariables();
        for (const auto& [variable, value] : c.environment) {
            setenv(variable, value, 1);
        }
        LaunchOptions options;
        std::string error;
        ASSERT_TRUE(LaunchOptions::parse(c.arguments, &options, &error)) << error;
        EXPECT_EQ(options.eventLogPath(), c.eventLogPath);
        EXPECT_EQ(options.logRouting(), c.logRouting);
    }

    // Set after the loop, with no flags, so the variable alone is judged and "yes" is refused.
    setenv("TESSERA_VERBOSE", "yes", 1);
    LaunchOptions refused;
    std::string error;
    EXPECT_FALSE(LaunchOptions::parse({}, &refused, &error));
    EXPECT_EQ(error, "TESSERA_VERBOSE: the debug lines are on with 1 and off with 0, not 'yes'");
}

class LaunchStatsTest : public ::testing::Test {
protected:
    // TESSERA_STATS is cleared here because unsetVariables does not cover it.
    void SetUp() override { unsetenv("TESSERA_STATS"); }
    void TearDown() override { SetUp(); }
};

TEST_F(LaunchStatsTest, TheStatisticsAreOffUnlessTheSwitchOrTheVariableTurnsThemOn) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(LaunchOptions::parse({"--frames", "5"}, &options, &error)) << error;
    EXPECT_FALSE(options.displayStats);
    // The switch takes no value: the --frames after it is still read, as the 5 below shows.
    ASSERT_TRUE(LaunchOptions::parse({"--stats", "--frames", "5"}, &options, &error)) << error;
    EXPECT_TRUE(options.displayStats);
    EXPECT_EQ(options.frames, 5);

    setenv("TESSERA_STATS", "1", 1);
    LaunchOptions fromVariable;
    ASSERT_TRUE(LaunchOptions::parse({}, &fromVariable, &error)) << error;
    EXPECT_TRUE(fromVariable.displayStats);

    // Only 1 and 0 are taken; "yes" is refused with the wording below.
    setenv("TESSERA_STATS", "yes", 1);
    LaunchOptions refused;
    EXPECT_FALSE(LaunchOptions::parse({}, &refused, &error));
    EXPECT_EQ(error, "TESSERA_STATS: the statistics are on with 1 and off with 0, not 'yes'");
}

struct BadCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string error;
};

// Every server refusal starts with this text and ends with the address in quotes.
constexpr const char* kBadServer =
    "the server address must start with http:// or https://, end with '/' and hold no spaces or control "
    "characters: ";

class BadLaunchOptionsTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadLaunchOptionsTest, AreRefusedWithTheReason) {
    LaunchOptions options;
    std::string error;
    // Each case expects a refusal and its exact wording.
    EXPECT_FALSE(LaunchOptions::parse(GetParam().arguments, &options, &error));
    EXPECT_EQ(error, GetParam().error);
}

// A course of "0x" and frames of "10x" are refused, so trailing characters are not ignored; the
// frame rate must lie from 1 to 240, so 0 and 241 both fail. Control bytes are shown as \x with
// two upper-case hex digits: the line break becomes \x0A, escape \x1B and byte 0xFF \xFF, while
// printable characters such as "[2J" stay as they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadLaunchOptionsTest,
    ::testing::Values(
        BadCase{"UnknownFlag", {"--fast"}, "unknown option '--fast'"},
        BadCase{"MissingValue", {"--frames"}, "--frames needs a value"},
        BadCase{"UnknownDevice", {"--device", "ipad"}, "unknown device 'ipad' (4-inch or 3.5-inch)"},
        BadCase{"UnknownBackend", {"--backend", "x11"}, "unknown backend 'x11' (headless or window)"},
        BadCase{"UnknownCourse", {"--course", "3"}, "unknown course '3' (0, 1 or 2)"},
        BadCase{"UnknownSound",
                {"--sound", "loud"},
                "unknown sound output 'loud' (system, null, wave:FILE or off)"},
        BadCase{"CourseNotANumber", {"--course", "0x"}, "unknown course '0x' (0, 1 or 2)"},
        BadCase{"NegativeFrames",
                {"--frames", "-1"},
                "the number of frames must be a whole number, 0 or more: '-1'"},
        BadCase{"FramesNotANumber",
                {"--frames", "10x"},
                "the number of frames must be a whole number, 0 or more: '10x'"},
        BadCase{"FrameRateZero",
                {"--frame-rate", "0"},
                "the frame rate must be a whole number of frames a second from 1 to 240: '0'"},
        BadCase{"FrameRateTooHigh",
                {"--frame-rate", "241"},
                "the frame rate must be a whole number of frames a second from 1 to 240: '241'"},
        BadCase{"FrameRateNotANumber",
                {"--frame-rate", "20fps"},
                "the frame rate must be a whole number of frames a second from 1 to 240: '20fps'"},
        BadCase{"ServerWithoutFinalSlash",
                {"--server", "http://127.0.0.1:8080"},
                kBadServer + std::string("'http://127.0.0.1:8080'")},
        BadCase{"ServerWithoutScheme", {"--server", "127.0.0.1/"}, kBadServer + std::string("'127.0.0.1/'")},
        BadCase{"ServerWithASpace",
                {"--server", "http://127.0.0.1/ x/"},
                kBadServer + std::string("'http://127.0.0.1/ x/'")},
        // The line break would have gone raw into the log.
        BadCase{"ServerWithALineBreak",
                {"--server", "http://127.0.0.1/\nforged line/"},
                kBadServer + std::string("'http://127.0.0.1/\\x0Aforged line/'")},
        BadCase{"ControlCharactersAreShownEscaped",
                {"--fast\x1b[2J\xff"},
                "unknown option '--fast\\x1B[2J\\xFF'"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
