#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/FileContents.h"
#include "support/game/LoggedEvent.h"
#include "support/game/ResourceReports.h"

namespace {

using testing_support::fileContents;
using testing_support::LoggedEvent;
using testing_support::missingResourceReports;

struct GameRun {
    int status = -1;
    std::string output;
    std::vector<LoggedEvent> events;

    std::vector<LoggedEvent> named(const std::string& name) const {
        return testing_support::eventsNamed(events, name);
    }
};

// The game's program run headless from the first course's first card, as
// the end-to-end harness runs it, in a folder of the test's own.
class CourseRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override { std::filesystem::remove_all(folder); }

    // Runs the program for that many frames with the script; with a
    // resources folder, against it instead of the build's; from the first
    // card of the course the options name.
    GameRun runGame(const std::string& script, int frames, const std::string& resources = "",
                    const std::string& options = "--course 0") {
        std::ofstream(folder + "/script.txt") << script;
        const std::string environment =
            (resources.empty() ? "env -u TESSERA_RESOURCES" : "env TESSERA_RESOURCES='" + resources + "'") +
            " XDG_CONFIG_HOME='" + folder + "/config' XDG_DATA_HOME='" + folder + "/data' XDG_CACHE_HOME='" +
            folder + "/cache' XDG_STATE_HOME='" + folder + "/state'";
        const std::string command = environment + " '" TESSERA_GAME_PROGRAM "' " + options + " --frames " +
                                    std::to_string(frames) + " --script '" + folder + "/script.txt' --log '" +
                                    folder + "/events.jsonl' >'" + folder + "/output.txt' 2>&1";
        GameRun run;
        const int status = std::system(command.c_str());
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.output = fileContents(folder + "/output.txt");
        run.events = testing_support::readEventLog(folder + "/events.jsonl");
        return run;
    }

    // The build's resources as links, but for the named file.
    std::string resourcesWithout(const std::string& missing) {
        const std::filesystem::path built = TESSERA_GAME_PROGRAM;
        const std::filesystem::path copy = folder + "/resources";
        std::filesystem::create_directories(copy);
        for (const auto& entry : std::filesystem::directory_iterator(built.parent_path() / "Resources")) {
            if (entry.path().filename() != missing) {
                std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
            }
        }
        return copy.string();
    }

    // Other worktrees' test runs share the temporary folder.
    const std::string folder = ::testing::TempDir() + "course-run-" + std::to_string(getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
};

// The run went to its end, and the first missing resource it reported was the file.
void expectFirstReportIsOf(const GameRun& run, const std::string& file) {
    EXPECT_EQ(run.status, 0) << run.output;
    const std::vector<std::string> reports = missingResourceReports(run.output);
    ASSERT_FALSE(reports.empty()) << run.output;
    EXPECT_NE(reports[0].find("\"" + file + "\""), std::string::npos) << reports[0];
}

// The stage's characters on the 4-inch screen, in the script's points (from
// the top left): the fourth in the queue, and the front of the queue, where
// the queue-jumper ends up.
constexpr int kTheatre = 1229;

constexpr const char* kPlay =
    "# knock the fourth in the queue away while the queue-jumper waits\n"
    "8s tap 1 903 159\n"
    "# touch the queue-jumper at the front, however long he hesitated\n"
    "12s tap 1 648 285\n";

struct Window {
    int fromFrames;
    const char* rank;
    int points;
};

constexpr Window kWindows[] = {{96, "D", 0}, {60, "C", 10}, {42, "B", 15}, {18, "A", 20}, {0, "S", 25}};

TEST_F(CourseRunTest, TheRunnerPlaysTheBusStageFromItsCardToItsRankAndLogsIt) {
    const GameRun run = runGame(kPlay, 1100);

    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(missingResourceReports(run.output).empty()) << run.output;

    std::vector<std::string> story;
    for (const LoggedEvent& event : run.events) {
        if (event.name == "scene") {
            story.push_back("scene " + event.text("layer"));
        } else if (event.name == "card" || event.name == "act" || event.name == "rank") {
            story.push_back(event.name + " " + event.text("stage"));
        } else if (event.name == "knock") {
            story.push_back("knock " + event.text("image") + " culprit " + event.text("culprit"));
        }
    }
    EXPECT_EQ(story, std::vector<std::string>({"card 1227", "scene WhiteTransScene", "scene BusScene",
                                               "knock bus_person.png culprit false", "act 1227",
                                               "knock bus_person.png culprit true", "rank 1227", "card 1229",
                                               "scene WhiteTransScene"}))
        << fileContents(folder + "/events.jsonl");

    const std::vector<LoggedEvent> scenes = run.named("scene");
    const std::vector<LoggedEvent> knocks = run.named("knock");
    const std::vector<LoggedEvent> acts = run.named("act");
    const std::vector<LoggedEvent> ranks = run.named("rank");
    const std::vector<LoggedEvent> cards = run.named("card");
    ASSERT_EQ(scenes.size(), 3u);
    ASSERT_EQ(knocks.size(), 2u);
    ASSERT_EQ(acts.size(), 1u);
    ASSERT_EQ(ranks.size(), 1u);
    ASSERT_EQ(cards.size(), 2u);

    // The card plays for 5 s.
    EXPECT_EQ(cards[0].frame, 1);
    const int64_t entered = scenes[1].frame;
    EXPECT_EQ(entered - cards[0].frame, 302);
    // The touches land in the frames the script names; the counting starts
    // a frame after the queue-jumper reaches the front, 4.8 s into the stage
    // and up to 2 s later.
    EXPECT_EQ(knocks[0].frame, 480);
    EXPECT_EQ(knocks[0].number("knocks"), 1);
    EXPECT_GE(acts[0].frame - entered, 288 + 1);
    EXPECT_LE(acts[0].frame - entered, 288 + 120 + 5);
    EXPECT_EQ(knocks[1].frame, 720);
    EXPECT_EQ(knocks[1].number("knocks"), 2);

    // A touch reads the counter as the frame before left it.
    const LoggedEvent& rank = ranks[0];
    EXPECT_EQ(rank.frame, 720);
    const int64_t frames = rank.number("frames");
    EXPECT_EQ(frames, rank.frame - acts[0].frame - 1);
    ASSERT_GE(frames, 0);
    for (const Window& window : kWindows) {
        if (frames >= window.fromFrames) {
            EXPECT_EQ(rank.text("rank"), window.rank);
            EXPECT_EQ(rank.number("points"), window.points);
            EXPECT_EQ(rank.number("score"), window.points);
            break;
        }
    }

    // 4.5 s after the rank, the card of the course's second stage.
    EXPECT_EQ(cards[1].frame - rank.frame, 271);
}

TEST_F(CourseRunTest, ARunThatAsksForAMissingPictureReportsIt) {
    const GameRun run = runGame(kPlay, 1100, resourcesWithout("bus_f.png"));

    expectFirstReportIsOf(run, "bus_f.png");
    // Without its bubble the stage keeps its time and still comes to its rank.
    EXPECT_EQ(run.named("act").size(), 1u);
    EXPECT_EQ(run.named("rank").size(), 1u);
}

// A stage that cannot be built says so, and the course goes on past it.
TEST_F(CourseRunTest, AStageWithoutItsPicturesIsPassedOverWithAReport) {
    const GameRun run = runGame(kPlay, 1400, resourcesWithout("mov01.png"));

    expectFirstReportIsOf(run, "mov01.png");
    const std::vector<LoggedEvent> cards = run.named("card");
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1].number("stage"), kTheatre);
    std::vector<std::string> afterTheCard;
    for (const LoggedEvent& scene : run.named("scene")) {
        if (scene.frame >= cards[1].frame) {
            afterTheCard.push_back(scene.text("layer"));
        }
    }
    ASSERT_GE(afterTheCard.size(), 2u);
    EXPECT_EQ(afterTheCard[0], "WhiteTransScene");
    EXPECT_NE(afterTheCard[1], "TheatreScene");
}

// The second course left alone through its first stage, whose passers-by
// are dressed at random, run as a player runs it: fresh folders, and none of
// the settings the tests' environment makes (OpenAL Soft's null output,
// Mesa's no-op driver), so that the sound libraries of the desktop load as
// they do for a player. At 20 frames a second, to keep the run short. The
// event log and what was printed.
struct PlainRun {
    std::string events;
    std::string output;
};

PlainRun runAsAPlayer(const std::string& home, const std::string& options) {
    std::filesystem::create_directories(home);
    const std::string command =
        "env -u ALSOFT_DRIVERS -u GALLIUM_NOOP -u GALLIUM_THREAD XDG_CONFIG_HOME='" + home +
        "/config' XDG_DATA_HOME='" + home + "/data' XDG_CACHE_HOME='" + home + "/cache' XDG_STATE_HOME='" +
        home + "/state' '" TESSERA_GAME_PROGRAM "' --course 2 --frame-rate 20 --frames 260 " + options +
        " --log '" + home + "/events.jsonl' >'" + home + "/output.txt' 2>&1";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
    return {fileContents(home + "/events.jsonl"), fileContents(home + "/output.txt")};
}

// A suite of its own, so that CTest runs its three programs beside the other
// runs rather than after them in one process.
class PlayerRunTest : public CourseRunTest {};

// A run on the fake clock is the same every time, to the byte, and the sound
// chosen takes nothing from the game's random choices.
TEST_F(PlayerRunTest, PlainRunsOfACourseWithRandomChoicesAreTheSameWhateverTheSound) {
    const std::vector<std::string> options = {"", "", "--sound off"};
    std::vector<PlainRun> runs;
    for (size_t run = 0; run < options.size(); ++run) {
        runs.push_back(runAsAPlayer(folder + "/run-" + std::to_string(run), options[run]));
    }

    for (size_t run = 0; run < runs.size(); ++run) {
        SCOPED_TRACE("run " + std::to_string(run) + " " + options[run]);
        EXPECT_EQ(runs[run].events, runs[0].events);
        EXPECT_EQ(runs[run].output, "");
        EXPECT_NE(runs[run].events.find("\"event\":\"rank\""), std::string::npos) << "the stage did not end";
    }
}

// A busy desktop's display, and an installation without the logo: the
// second course, left alone, still ranks every stage D (the Train stage,
// which ends as its car leaves, too) and comes to its grade unlocking nothing.
TEST_F(CourseRunTest, LeftAloneAtTwentyFramesASecondWithoutTheLogoTheSecondCourseRanksDEverywhere) {
    const GameRun run = runGame("", 2600, resourcesWithout("vorpin.png"), "--course 1 --frame-rate 20");

    expectFirstReportIsOf(run, "vorpin.png");
    const std::vector<LoggedEvent> ranks = run.named("rank");
    ASSERT_EQ(ranks.size(), 5u) << fileContents(folder + "/events.jsonl");
    for (const LoggedEvent& rank : ranks) {
        SCOPED_TRACE(rank.text("stage"));
        EXPECT_EQ(rank.text("rank"), "D");
        EXPECT_GE(rank.number("frames"), 96);
    }
    ASSERT_EQ(run.named("grade").size(), 1u);
    EXPECT_EQ(run.named("grade")[0].number("score"), 0);
    EXPECT_TRUE(run.named("unlock").empty());
    // The log keeps the game's time: a frame is 1/20 s.
    EXPECT_DOUBLE_EQ(std::stod(ranks[0].text("time")), static_cast<double>(ranks[0].frame) / 20.0);
}

}  // namespace
