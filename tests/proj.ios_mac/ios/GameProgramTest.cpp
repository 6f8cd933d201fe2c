#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/DamagedResources.h"
#include "support/FileContents.h"
#include "support/gl/ReadPNG.h"
#include "support/host/StandInProgram.h"
#include "support/network/LoopbackServer.h"

namespace {

using testing_support::fileContents;

// The program itself, as the end-to-end harness runs it.
TEST(GameProgramTest, RunsAScriptHeadlessOnTheSmallerPhoneAndLogsWhatHappened) {
    // The process id keeps this folder apart from other test processes; remove_all clears anything
    // left from an earlier run.
    const std::string folder = ::testing::TempDir() + "game-program-test-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Each script line is a frame number and an action; a line starting with # is a comment.
    std::ofstream(folder + "/script.txt") << "# leave and come back, then keep the picture\n"
                                             "2 enter-background\n"
                                             "3 enter-foreground\n"
                                             "5 save last.png\n";
    // stderr is discarded; only the log and the files are checked.
    const std::string command = "XDG_STATE_HOME='" + folder +
                                "/state' '" TESSERA_GAME_PROGRAM "' --device 3.5-inch --frames 5 --script '" +
                                folder + "/script.txt' --frames-dir '" + folder + "' --log '" + folder +
                                "/events.jsonl' 2>/dev/null";

    // std::system returns a wait status, which WIFEXITED and WEXITSTATUS unpack.
    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = fileContents(folder + "/events.jsonl");
    // rfind at position 0 returns 0 only when the log starts with this launch record: frame 0, the
    // 3.5-inch device at 960 x 640.
    EXPECT_EQ(log.rfind("{\"frame\":0,\"time\":0,\"event\":\"launch\",\"device\":\"3.5-inch\",\"width\":960,"
                        "\"height\":640,\"design_width\":960,\"design_height\":640}\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("\"event\":\"lifecycle\",\"name\":\"enter-background\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"event\":\"frame_saved\""), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(folder + "/last.png"));
    // The ad network's own log, under the redirected state folder, shows its launch event.
    EXPECT_NE(fileContents(folder + "/state/tessera/ad-network.jsonl").find("\"event\":\"launch\""),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

// The title's share buttons as a player presses them, with the desktop's
// opener and handler registry standing in: the opener is handed each
// service's address exactly, LINE (which has no handler) shows its alert
// instead, and the run prints nothing on the terminal.
TEST(GameProgramTest, TheShareButtonsHandTheirAddressesToTheDesktopsOpenerAndPrintNothing) {
    const std::string folder = ::testing::TempDir() + "game-program-share-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    const testing_support::StandInProgram opener(folder + "/bin", "xdg-open");
    const testing_support::StandInProgram registry(folder + "/bin", "xdg-mime");
    // Answers every request with the same version body.
    testing_support::LoopbackServer server([](const testing_support::ReceivedRequest&) {
        testing_support::CannedResponse response;
        response.body = "{\"version\":1}";
        return response;
    });
    // The share buttons of the title page, once it has come: Twitter, Facebook, LINE.
    std::ofstream(folder + "/script.txt") << "3s tap 1 488 480\n"
                                             "3.5s tap 1 568 480\n"
                                             "4s tap 1 648 480\n"
                                             "4.5s alert-button 0\n"
                                             "5s terminate\n";
    // The config and data folders are redirected too, so nothing from the user's own folders
    // reaches the run; stdout and stderr both go to terminal.txt.
    const std::string command = "PATH='" + folder + "/bin':\"$PATH\" XDG_STATE_HOME='" + folder +
                                "/state' XDG_CONFIG_HOME='" + folder + "/config' XDG_DATA_HOME='" + folder +
                                "/data' '" TESSERA_GAME_PROGRAM "' --server " + server.url("/") +
                                " --script '" + folder + "/script.txt' --log '" + folder +
                                "/events.jsonl' >'" + folder + "/terminal.txt' 2>&1";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The share text as the opener must receive it, percent-encoded byte for byte.
    const std::string titleText =
        "%E3%80%90%E3%81%BC%E3%82%8B%E3%81%B4%E3%82%93%E3%81%BC%E3%82%8B%E3%81%B4%E3%82%93%E3%80%91%E8%89%B2"
        "%E3%82%93%E3%81%AA%E3%82%B7%E3%83%BC%E3%83%B3%E3%81%AE%E3%80%8C%E3%81%BC%E3%82%8B%E3%81%B4%E3%82%93"
        "%E3%81%BE%E3%81%A6%EF%BC%81%E3%80%8D%E3%81%A8%E3%81%84%E3%81%86%E3%81%A8%E3%81%93%E3%82%8D%E3%81%AB"
        "%E9%8B%AD%E3%81%8F%E7%AA%81%E3%81%A3%E8%BE%BC%E3%81%BF%E3%82%92%E5%85%A5%E3%82%8C%E3%81%BE%E3%81%97"
        "%E3%82%87%E3%81%86%E3%80%82%20%23qelmora";
    // The share page's address, itself percent-encoded as a query value, carries the loopback
    // server's port, so it differs from run to run.
    const std::string sharePage =
        "http%3A%2F%2F127.0.0.1%3A" + std::to_string(server.port()) + "%2Fshare%3Ftag%3Dvorpin";
    // Waits until two opener calls are recorded; the third button makes none.
    ASSERT_TRUE(opener.waitForCalls(2));
    EXPECT_EQ(opener.calls(),
              (std::vector<std::vector<std::string>>{
                  {"https://twitter.com/intent/tweet?text=" + titleText + "%20" + sharePage},
                  {"https://www.facebook.com/sharer/sharer.php?u=" + sharePage + "&quote=" + titleText}}));
    // The LINE tap asks the handler registry for the line scheme's handler rather than calling the
    // opener.
    EXPECT_EQ(registry.calls(),
              (std::vector<std::vector<std::string>>{{"query", "default", "x-scheme-handler/line"}}));
    const std::string log = fileContents(folder + "/events.jsonl");
    EXPECT_NE(log.find("\"event\":\"alert\",\"tag\":0,\"message\":"
                       "\"LINEで共有する場合は、LINEアプリをインストールしてね！\","
                       "\"button_0\":\"OK\"}"),
              std::string::npos)
        << log;
    // The script's alert-button line pressed OK on that alert.
    EXPECT_NE(log.find("\"event\":\"alert_button\",\"tag\":0,\"index\":0,\"title\":\"OK\"}"),
              std::string::npos);
    // With stdout and stderr both in this file, an empty file means the run printed nothing.
    EXPECT_EQ(fileContents(folder + "/terminal.txt"), "");
    std::filesystem::remove_all(folder);
}

// Without a server there is no share page: Facebook's sharer is not opened
// with nothing to share, and the terminal says why. Twitter's share, tapped
// after it, still reaches the opener, so a call for Facebook would have too.
TEST(GameProgramTest, WithoutAServerTheFacebookButtonOpensNothingAndSaysWhy) {
    const std::string folder = ::testing::TempDir() + "game-program-no-server-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    const testing_support::StandInProgram opener(folder + "/bin", "xdg-open");
    // The button at x 568, which hands over the sharer address in the test above, is tapped before
    // the one at x 488, so a call for it would have been recorded first.
    std::ofstream(folder + "/script.txt") << "3s tap 1 568 480\n"
                                             "3.5s tap 1 488 480\n"
                                             "4s terminate\n";
    // With no --server and empty config folders, the program has no server address.
    const std::string command =
        "PATH='" + folder + "/bin':\"$PATH\" XDG_STATE_HOME='" + folder + "/state' XDG_CONFIG_HOME='" +
        folder + "/config' XDG_DATA_HOME='" + folder + "/data' '" TESSERA_GAME_PROGRAM "' --script '" +
        folder + "/script.txt' --log '" + folder + "/events.jsonl' >'" + folder + "/terminal.txt' 2>&1";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(opener.waitForCalls(1));
    const std::vector<std::vector<std::string>> calls = opener.calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 1u);
    // The single call, with its single argument, is the tweet intent address.
    EXPECT_EQ(calls[0][0].rfind("https://twitter.com/intent/tweet?text=", 0), 0u) << calls[0][0];
    // Printed once, naming all three places where a server could be set.
    EXPECT_EQ(fileContents(folder + "/terminal.txt"),
              "not sharing to Facebook: its sharer needs the share page, and no server is set (--server, "
              "TESSERA_SERVER or server in tessera.conf)\n");
    std::filesystem::remove_all(folder);
}

// The game's picture after `frames` frames, with the given extra options.
host::Frame gamePicture(const std::string& folder, const std::string& options, int frames) {
    // The picture is saved at the last frame asked for.
    std::ofstream(folder + "/script.txt") << frames << " save shown.png\n";
    const std::string command = "XDG_STATE_HOME='" + folder + "/state' '" TESSERA_GAME_PROGRAM "' " +
                                options + " --frames " + std::to_string(frames) + " --script '" + folder +
                                "/script.txt' --frames-dir '" + folder + "' --log /dev/null 2>/dev/null";
    const int status = std::system(command.c_str());
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
    // void.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return testing_support::readPNG(folder + "/shown.png");
}

TEST(GameProgramTest, TheStatisticsSwitchDrawsTheStatisticsInTheBottomLeftCornerOnly) {
    const std::string folder = ::testing::TempDir() + "game-program-stats-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Two runs of 30 frames that differ only in --stats.
    const host::Frame plain = gamePicture(folder, "", 30);
    const host::Frame withStats = gamePicture(folder, "--stats", 30);
    ASSERT_EQ(plain.width, 1136);
    ASSERT_EQ(plain.height, 640);
    ASSERT_EQ(withStats.width, plain.width);
    ASSERT_EQ(withStats.height, plain.height);

    // Three lines of at most 16 characters of 12 x 32 pixels, 22 pixels
    // apart, from the bottom-left corner; the rest of the screen is the
    // game's alone.
    constexpr int kStatsTop = 640 - 2 * 22 - 32;
    // kStatsTop works out to 640 - 44 - 32 = 564 and kStatsRight to 192, so the corner is rows 564
    // to 639 and columns 0 to 191.
    constexpr int kStatsRight = 16 * 12;
    int changedInside = 0;
    int changedOutside = 0;
    for (int y = 0; y < plain.height; ++y) {
        for (int x = 0; x < plain.width; ++x) {
            // Four bytes per pixel, in rows that are width pixels long.
            const size_t at = (static_cast<size_t>(y) * plain.width + x) * 4;
            // Compares red, green and blue only, so a change in alpha alone does not count.
            if (std::equal(&plain.rgba[at], &plain.rgba[at + 3], &withStats.rgba[at])) {
                continue;
            }
            // The conditional picks by reference which counter to increment.
            ++(y >= kStatsTop && x < kStatsRight ? changedInside : changedOutside);
        }
    }
    // More than 500 changed pixels show that the statistics were drawn, and no change outside
    // their corner.
    EXPECT_GT(changedInside, 500);
    EXPECT_EQ(changedOutside, 0);
    std::filesystem::remove_all(folder);
}

TEST(GameProgramTest, RefusesABadScriptNamingItsLine) {
    const std::string folder = ::testing::TempDir() + "game-program-bad-script";
    std::filesystem::create_directories(folder);
    // A tap with only two numbers.
    std::ofstream(folder + "/script.txt") << "1 tap 1 2\n";
    const std::string command = "'" TESSERA_GAME_PROGRAM "' --script '" + folder + "/script.txt' 2>'" +
                                folder + "/errors.txt' >/dev/null";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 2 marks a refused command line or script.
    EXPECT_EQ(WEXITSTATUS(status), 2);
    // The error names the script's path and line number.
    EXPECT_EQ(fileContents(folder + "/errors.txt"),
              "tessera-game: " + folder + "/script.txt:1: tap needs a touch number, x and y\n");
    std::filesystem::remove_all(folder);
}

// Each used to be taken: a folder ran nothing, the address's line break went
// raw into the log, the picture went outside the folder, the error echoed
// the binary's bytes to the terminal.
TEST(GameProgramTest, RefusesOptionsAndScriptsItCannotUseSayingWhy) {
    const std::string folder = ::testing::TempDir() + "game-program-refusals-" + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/frames");
    std::ofstream(folder + "/escape.txt") << "1 save ../x.png\n";
    // The literal is split after the first escape because \x takes every hex digit that follows
    // it, and the length of 10 keeps the zero bytes at which the const char* constructor alone
    // would stop.
    std::ofstream(folder + "/binary.txt") << std::string(
        "\x7f"
        "ELF\x1b[2J\x02\0\0",
        10);
    struct Case {
        const char* name;
        std::string arguments;
        std::string error;
    };
    // Each case gives the program's arguments and the exact error text expected before the usage.
    const Case cases[] = {
        {"a folder for a script", "--script '" + folder + "'",
         "tessera-game: cannot read the script " + folder + ": not a regular file\n"},
        {"a line break in the server's address", "--server 'http://127.0.0.1/\nforged/'",
         "tessera-game: the server address must start with http:// or https://, end with '/' and hold no "
         "spaces or control characters: 'http://127.0.0.1/\\x0Aforged/'\n"},
        {"a picture saved outside the frames' folder",
         "--frames-dir '" + folder + "/frames' --script '" + folder + "/escape.txt'",
         "tessera-game: " + folder +
             "/escape.txt:1: save needs a file name without a folder, as it writes into --frames-dir: "
             "'../x.png'\n"},
        {"a binary for a script", "--script '" + folder + "/binary.txt'",
         "tessera-game: " + folder + "/binary.txt: not a script: it holds a zero byte, as binary files do\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // --frames 1 keeps the run short should an option be taken.
        const std::string command = "'" TESSERA_GAME_PROGRAM "' --frames 1 " + c.arguments + " 2>'" + folder +
                                    "/errors.txt' >/dev/null";

        const int status = std::system(command.c_str());

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
        const std::string errors = fileContents(folder + "/errors.txt");
        // Only the text before "usage:" is compared, so the usage may follow the error.
        EXPECT_EQ(errors.substr(0, errors.find("usage:")), c.error);
    }
    // The refused save wrote nothing beside the frames folder.
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.png"));
    std::filesystem::remove_all(folder);
}

// A screen without its home button used to be refused, leaving the run on a
// black screen that ended with status 0.
TEST(GameProgramTest, ADamagedPictureThatNoScreenCanDoWithoutEndsTheRunNamingIt) {
    const std::string folder = ::testing::TempDir() + "game-program-damaged-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    // A copy of the game's resources with homeBtn.png replaced by bytes that begin as a PNG does
    // but cannot be read as one.
    const std::string resources = testing_support::resourcesDamaging(
        TESSERA_GAME_RESOURCES, folder, "homeBtn.png", "\x89PNG\r\n\x1a\n damaged");
    // TESSERA_RESOURCES points the program at the damaged copy.
    const std::string command = "TESSERA_RESOURCES='" + resources + "' XDG_STATE_HOME='" + folder +
                                "/state' XDG_CONFIG_HOME='" + folder +
                                "/config' '" TESSERA_GAME_PROGRAM "' --frames 600 --log '" + folder +
                                "/events.jsonl' >'" + folder + "/output.txt' 2>&1";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    // Exit status 3, unlike the 2 given for refused arguments.
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(
        fileContents(folder + "/output.txt")
            .find("tessera: AbstractScene: no picture homeBtn.png can be read from the game's resources: "
                  "the installation is broken; ending\n"),
        std::string::npos)
        << fileContents(folder + "/output.txt");
    // It ends with the frame that met the damage, not after the frames asked for.
    EXPECT_EQ(fileContents(folder + "/events.jsonl").find("\"frame\":1,"), std::string::npos);
    std::filesystem::remove_all(folder);
}

}  // namespace
