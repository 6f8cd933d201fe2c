#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string contents(const std::string& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The program itself, as the end-to-end harness runs it.
TEST(GameProgramTest, RunsAScriptHeadlessOnTheSmallerPhoneAndLogsWhatHappened) {
    const std::string folder = ::testing::TempDir() + "game-program-test-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/script.txt") << "# leave and come back, then keep the picture\n"
                                             "2 enter-background\n"
                                             "3 enter-foreground\n"
                                             "5 save last.png\n";
    const std::string command = "XDG_STATE_HOME='" + folder +
                                "/state' '" TESSERA_GAME_PROGRAM "' --device 3.5-inch --frames 5 --script '" +
                                folder + "/script.txt' --frames-dir '" + folder + "' --log '" + folder +
                                "/events.jsonl' 2>/dev/null";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = contents(folder + "/events.jsonl");
    EXPECT_EQ(log.rfind("{\"frame\":0,\"time\":0,\"event\":\"launch\",\"device\":\"3.5-inch\",\"width\":960,"
                        "\"height\":640,\"design_width\":960,\"design_height\":640}\n",
                        0),
              0u)
        << log;
    EXPECT_NE(log.find("\"event\":\"lifecycle\",\"name\":\"enter-background\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"event\":\"frame_saved\""), std::string::npos) << log;
    EXPECT_TRUE(std::filesystem::exists(folder + "/last.png"));
    EXPECT_NE(contents(folder + "/state/tessera/ad-network.jsonl").find("\"event\":\"launch\""),
              std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(GameProgramTest, RefusesABadScriptNamingItsLine) {
    const std::string folder = ::testing::TempDir() + "game-program-bad-script";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/script.txt") << "1 tap 1 2\n";
    const std::string command = "'" TESSERA_GAME_PROGRAM "' --script '" + folder + "/script.txt' 2>'" +
                                folder + "/errors.txt' >/dev/null";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(contents(folder + "/errors.txt"),
              "tessera-game: " + folder + "/script.txt:1: tap needs a touch number, x and y\n");
    std::filesystem::remove_all(folder);
}

}  // namespace
