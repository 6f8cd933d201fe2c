#include "host/headless/Script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using host::Script;
using host::ScriptEvent;
using Kind = ScriptEvent::Kind;

Script parsed(const std::string& text, int framesPerSecond = Script::kDefaultFramesPerSecond) {
    Script script;
    std::string error;
    EXPECT_TRUE(Script::parse(text, "test", &script, &error, framesPerSecond)) << error;
    return script;
}

TEST(ScriptTest, ReadsEveryKindOfEvent) {
    const Script script = parsed(
        "# a comment, then a blank line\n"
        "\n"
        "1 touch-began 7 100 50.5\n"
        "1 touch-moved 7 110 60\n"
        "2 touch-ended 7 120 70\n"
        "2 touch-cancelled 8 1 2\n"
        "3 enter-background\n"
        "3 accelerometer 0.1 -0.2 -1\n"
        "4 text hello, world # not a comment\n"
        "4 delete-backward\n"
        "5 keyboard did-show 0 0 568 162 0 158 568 162 0.25\n"
        "6 save frame.png\n"
        "7 terminate\n"
        "7 alert-button 1\n");

    const auto& events = script.events();
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[0].kind, Kind::Touch);
    EXPECT_EQ(events[0].phase, host::TouchPhase::Began);
    EXPECT_EQ(events[0].touchId, 7);
    EXPECT_FLOAT_EQ(events[0].y, 50.5f);
    EXPECT_EQ(events[1].phase, host::TouchPhase::Moved);
    EXPECT_EQ(events[2].phase, host::TouchPhase::Ended);
    EXPECT_EQ(events[3].phase, host::TouchPhase::Cancelled);
    EXPECT_EQ(events[4].kind, Kind::Lifecycle);
    EXPECT_EQ(events[4].lifecycle, host::LifecycleEvent::EnterBackground);
    EXPECT_EQ(events[5].kind, Kind::Accelerometer);
    EXPECT_DOUBLE_EQ(events[5].accelerationY, -0.2);
    EXPECT_EQ(events[6].kind, Kind::Text);
    EXPECT_EQ(events[6].text, "hello, world # not a comment");
    EXPECT_EQ(events[7].kind, Kind::DeleteBackward);
    EXPECT_EQ(events[8].kind, Kind::Keyboard);
    EXPECT_EQ(events[8].keyboard.kind, host::KeyboardNotification::Kind::DidShow);
    EXPECT_FLOAT_EQ(events[8].keyboard.end.origin.y, 158.0f);
    EXPECT_DOUBLE_EQ(events[8].keyboard.duration, 0.25);
    EXPECT_EQ(events[9].kind, Kind::Save);
    EXPECT_EQ(events[9].text, "frame.png");
    EXPECT_EQ(events[10].kind, Kind::Terminate);
    EXPECT_EQ(events[10].line, 13);
    EXPECT_EQ(events[11].kind, Kind::AlertButton);
    EXPECT_EQ(events[11].alertButton, 1);
}

struct WhenCase {
    const char* when;
    int64_t frame;
    int framesPerSecond = Script::kDefaultFramesPerSecond;
};

class ScriptTimeTest : public ::testing::TestWithParam<WhenCase> {};

// A time stands for the first frame whose clock reading (tick k at
// floor(k * 1000000 / n) us, n frames a second) has reached it.
TEST_P(ScriptTimeTest, GivesTheFirstFrameAtOrAfterIt) {
    const Script script = parsed(std::string(GetParam().when) + " terminate\n", GetParam().framesPerSecond);
    ASSERT_EQ(script.events().size(), 1u);
    EXPECT_EQ(script.events()[0].frame, GetParam().frame);
}

INSTANTIATE_TEST_SUITE_P(Times, ScriptTimeTest,
                         ::testing::Values(WhenCase{"0", 0}, WhenCase{"42", 42}, WhenCase{"0s", 0},
                                           WhenCase{"1s", 60}, WhenCase{"2.5s", 150}, WhenCase{"0.01s", 1},
                                           WhenCase{"0.016666s", 1}, WhenCase{"0.0167s", 2},
                                           WhenCase{"42", 42, 20}, WhenCase{"2.5s", 50, 20},
                                           WhenCase{"0.01s", 1, 20}, WhenCase{"0.05s", 1, 20},
                                           WhenCase{"0.0501s", 2, 20}));

TEST(ScriptTest, OrdersByFrameKeepingTheWrittenOrderWithinAFrame) {
    const Script script = parsed(
        "5 save late.png\n"
        "2 touch-began 1 0 0\n"
        "2 touch-began 2 0 0\n"
        "1 become-active\n");

    std::vector<std::pair<int64_t, int>> order;
    for (const ScriptEvent& event : script.events()) {
        order.emplace_back(event.frame, event.line);
    }
    EXPECT_EQ(order, (std::vector<std::pair<int64_t, int>>{{1, 4}, {2, 2}, {2, 3}, {5, 1}}));
}

TEST(ScriptTest, ATapLandsInItsFrameAndLiftsInTheNext) {
    const Script script = parsed("10 tap 3 200 100\n");

    ASSERT_EQ(script.events().size(), 2u);
    EXPECT_EQ(script.events()[0].frame, 10);
    EXPECT_EQ(script.events()[0].phase, host::TouchPhase::Began);
    EXPECT_EQ(script.events()[1].frame, 11);
    EXPECT_EQ(script.events()[1].phase, host::TouchPhase::Ended);
    EXPECT_EQ(script.events()[1].touchId, 3);
    EXPECT_FLOAT_EQ(script.events()[1].x, 200.0f);
}

struct BadLineCase {
    const char* name;
    std::string text;
    const char* error;
};

class BadScriptTest : public ::testing::TestWithParam<BadLineCase> {};

TEST_P(BadScriptTest, IsRefusedNamingTheLine) {
    Script script;
    std::string error;
    EXPECT_FALSE(Script::parse(GetParam().text, "run.txt", &script, &error));
    EXPECT_EQ(error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(
        BadLineCase{"UnknownEvent", "1 jump\n", "run.txt:1: unknown event 'jump'"},
        BadLineCase{"BadWhen", "\nsoon tap 1 0 0\n",
                    "run.txt:2: 'soon' is neither a frame number nor a time such as 2.5s"},
        BadLineCase{"NegativeFrame", "-1 terminate\n",
                    "run.txt:1: '-1' is neither a frame number nor a time such as 2.5s"},
        BadLineCase{"NoEvent", "12\n", "run.txt:1: no event after '12'"},
        BadLineCase{"TouchWithoutPoint", "1 touch-began 1 5\n",
                    "run.txt:1: touch-began needs a touch number, x and y"},
        BadLineCase{"TouchWithWordForNumber", "1 tap one 5 5\n",
                    "run.txt:1: tap needs a touch number, x and y"},
        BadLineCase{"TrailingWords", "1 terminate now\n", "run.txt:1: unexpected 'now' after terminate"},
        BadLineCase{"ShortAccelerometer", "1 accelerometer 0 0\n",
                    "run.txt:1: accelerometer needs x, y and z"},
        BadLineCase{"SaveWithoutName", "1 save\n", "run.txt:1: save needs a file name"},
        BadLineCase{"AlertButtonWithoutNumber", "1 alert-button\n",
                    "run.txt:1: alert-button needs the number of a button, 0 or more"},
        BadLineCase{"NegativeAlertButton", "1 alert-button -1\n",
                    "run.txt:1: alert-button needs the number of a button, 0 or more"},
        BadLineCase{"KeyboardKind", "1 keyboard up 0 0 0 0 0 0 0 0 0\n",
                    "run.txt:1: keyboard needs will-show, did-show, will-hide or did-hide"},
        BadLineCase{"NotANumber", "1 accelerometer nan 0 0\n", "run.txt:1: accelerometer needs x, y and z"},
        BadLineCase{"SaveOutsideTheFramesFolder", "1 save ../x.png\n",
                    "run.txt:1: save needs a file name without a folder, as it writes into --frames-dir: "
                    "'../x.png'"},
        BadLineCase{"SaveToAnAbsolutePath", "1 save /tmp/x.png\n",
                    "run.txt:1: save needs a file name without a folder, as it writes into --frames-dir: "
                    "'/tmp/x.png'"},
        // A terminal would have obeyed the escape sequence.
        BadLineCase{"ControlCharactersAreShownEscaped", "1 jump\x1b[2J\x01\xe3\x81\x82\n",
                    "run.txt:1: unknown event 'jump\\x1B[2J\\x01\xe3\x81\x82'"},
        BadLineCase{"ZeroByte",
                    std::string("\x7f"
                                "ELF\x02\x01\x01\0\0\0",
                                10),
                    "run.txt: not a script: it holds a zero byte, as binary files do"}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder used to read as an empty script, a pipe to wait for a writer.
TEST(ScriptTest, OnlyARegularFileIsRead) {
    const std::string folder = ::testing::TempDir() + "script-test-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string pipe = folder + "/pipe.txt";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    for (const std::string& path : {folder, pipe}) {
        Script script;
        std::string error;
        EXPECT_FALSE(Script::load(path, &script, &error));
        EXPECT_EQ(error, "cannot read the script " + path + ": not a regular file");
    }
    std::filesystem::remove_all(folder);
}

TEST(ScriptTest, AMissingFileIsReportedByName) {
    Script script;
    std::string error;
    EXPECT_FALSE(Script::load("/nonexistent/run.txt", &script, &error));
    EXPECT_EQ(error.rfind("cannot read the script /nonexistent/run.txt", 0), 0u) << error;
}

}  // namespace
