#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/gl/Frame.h"
#include "support/window/DesktopTools.h"
#include "support/window/XvfbServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kTolerance = 8;
// Generous bounds, for a machine whose every core is busy: how soon the
// window and its picture come and how soon the program ends is measured by
// tools/window-exit-time, not here.
constexpr auto kWindowWait = std::chrono::seconds(120);
constexpr auto kExitWait = std::chrono::seconds(60);

host::Frame readPNG(const std::string& path) {
    host::Frame frame;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return frame;
    }
    png.format = PNG_FORMAT_RGBA;
    frame.rgba.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, frame.rgba.data(), 0, nullptr) != 0) {
        frame.width = static_cast<int>(png.width);
        frame.height = static_cast<int>(png.height);
    }
    return frame;
}

// The part of the first scene that stays still while it runs: the bottom bar
// between its banner (chosen at random from the time) and its home button
// (which comes with the menu). The rest fades and blinks in real time.
constexpr int kStillLeft = 648;
constexpr int kStillRight = 1032;
constexpr int kStillTop = 548;
constexpr int kStillBottom = 636;

// Sampled every 8 pixels over the still part; the number of samples further
// off than a 565 buffer's rounding.
int differingSamples(const host::Frame& left, const host::Frame& right) {
    if (left.width != right.width || left.height != right.height) {
        return -1;
    }
    int differing = 0;
    for (int y = kStillTop; y < kStillBottom; y += 8) {
        for (int x = kStillLeft; x < kStillRight; x += 8) {
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(left.pixel(x, y)[channel] - right.pixel(x, y)[channel]) > kTolerance) {
                    ++differing;
                    break;
                }
            }
        }
    }
    return differing;
}

// The first scene as the headless run draws it after half a second.
host::Frame headlessFirstScene(const std::string& folder) {
    std::ofstream(folder + "/script.txt") << "30 save first.png\n";
    const std::string command = "XDG_STATE_HOME='" + folder +
                                "/state' '" TESSERA_GAME_PROGRAM "' --frames 30 --script '" + folder +
                                "/script.txt' --frames-dir '" + folder + "' --log - >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return readPNG(folder + "/first.png");
}

pid_t startWindowedGame(const std::string& folder) {
    std::vector<std::string> arguments = {TESSERA_GAME_PROGRAM, "--backend", "window", "--log",
                                          folder + "/events.jsonl"};
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    // LeakSanitizer's scan at exit takes most of a second of its own; the
    // program's leaks are checked by the tests that run it in-process.
    const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
    const std::string previousOptions = sanitizerOptions != nullptr ? sanitizerOptions : "";
    setenv("ASAN_OPTIONS", (previousOptions + ":detect_leaks=0").c_str(), 1);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("XDG_STATE_HOME");
    setenv("ASAN_OPTIONS", previousOptions.c_str(), 1);
    return spawned == 0 ? pid : -1;
}

// The program's exit status once it has ended within the time given, else -1.
int waitForExit(pid_t pid, std::chrono::milliseconds bound) {
    const auto giveUp = Clock::now() + bound;
    while (true) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        if (Clock::now() > giveUp) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The game's program as a person starts it on a desktop: a window showing
// its first scene, which ends when the window is closed.
TEST(GameWindowTest, OpensAWindowShowingTheFirstSceneAndEndsWhenItIsClosed) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    const std::string folder = ::testing::TempDir() + "game-window-test-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const host::Frame expected = headlessFirstScene(folder);
    ASSERT_EQ(expected.width, 1136);

    const pid_t game = startWindowedGame(folder);
    ASSERT_GT(game, 0);
    unsigned long window = 0;
    const auto giveUp = Clock::now() + kWindowWait;
    while ((window = testing_support::findWindow("tessera")) == 0 && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    int differing = -1;
    while (window != 0 && differing != 0 && Clock::now() < giveUp) {
        differing = differingSamples(testing_support::screenshot(window), expected);
    }
    EXPECT_NE(window, 0u) << "no window appeared";
    EXPECT_EQ(differing, 0) << "the window does not show the first scene";

    ASSERT_TRUE(window == 0 || testing_support::requestClose(window));
    const int status = waitForExit(game, kExitWait);
    if (status < 0) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    EXPECT_EQ(status, 0) << "the program did not end after the window closed";
    std::filesystem::remove_all(folder);
}

TEST(GameWindowTest, SaysSoWhenThereIsNoDisplay) {
    const std::string command =
        "env -u DISPLAY -u WAYLAND_DISPLAY '" TESSERA_GAME_PROGRAM "' --backend window >/dev/null 2>&1";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
