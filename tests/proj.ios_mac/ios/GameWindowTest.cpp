#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/gl/Frame.h"
#include "support/DamagedResources.h"
#include "support/FileContents.h"
#include "support/StorageSandbox.h"
#include "support/gl/ReadPNG.h"
#include "support/host/StandInProgram.h"
#include "support/network/LoopbackServer.h"
#include "support/window/DesktopTools.h"
#include "support/window/XvfbServer.h"

extern char** environ;

namespace {

using testing_support::fileContents;
using Clock = std::chrono::steady_clock;

constexpr int kTolerance = 8;
// Generous bounds, for a machine whose every core is busy: how soon the
// window and its picture come and how soon the program ends is measured by
// tools/window-exit-time, not here.
constexpr auto kWindowWait = std::chrono::seconds(120);
constexpr auto kExitWait = std::chrono::seconds(60);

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
    return testing_support::readPNG(folder + "/first.png");
}

// The program in a window, with its state and settings in the folder, the
// extra arguments, and the folder's "bin" first on its PATH; what it prints
// goes to the folder's "stdout.txt" and "stderr.txt". It runs in a process
// group of its own, whatever is left of which (the program, a message box it
// forked) ends with the object.
class WindowedGame {
public:
    explicit WindowedGame(const std::string& folder, std::vector<std::string> extraArguments = {}) {
        std::vector<std::string> arguments = {TESSERA_GAME_PROGRAM, "--backend", "window"};
        arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        const char* path = std::getenv("PATH");
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        const testing_support::ScopedEnvironment state("XDG_STATE_HOME", (folder + "/state").c_str());
        const testing_support::ScopedEnvironment settings("XDG_CONFIG_HOME", (folder + "/config").c_str());
        const testing_support::ScopedEnvironment programs(
            "PATH", (folder + "/bin:" + (path != nullptr ? path : "/usr/bin:/bin")).c_str());
        // LeakSanitizer's scan at exit takes most of a second of its own; the
        // program's leaks are checked by the tests that run it in-process.
        const testing_support::ScopedEnvironment sanitizer(
            "ASAN_OPTIONS",
            (std::string(sanitizerOptions != nullptr ? sanitizerOptions : "") + ":detect_leaks=0").c_str());
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (folder + "/stdout.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (folder + "/stderr.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&_pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) {
            _pid = -1;
        }
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        _group = _pid;
    }

    ~WindowedGame() {
        if (_group > 0) {
            kill(-_group, SIGKILL);
        }
        if (_pid > 0) {
            waitpid(_pid, nullptr, 0);
        }
    }

    WindowedGame(const WindowedGame&) = delete;
    WindowedGame& operator=(const WindowedGame&) = delete;

    bool started() const { return _pid > 0; }

    // The program's exit status once it has ended within the time given, else -1.
    int waitForExit(std::chrono::milliseconds bound) {
        const auto giveUp = Clock::now() + bound;
        while (true) {
            int status = 0;
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
            }
            if (Clock::now() > giveUp) {
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

private:
    pid_t _pid = -1;
    pid_t _group = -1;
};

// The game's program as a person starts it on a desktop: a window showing
// its first scene, which ends when the window is closed. OpenAL Soft picks
// the output itself, and where it finds none (no sound card, no sound
// server) the game's own line is all the terminal hears of it.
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

    const testing_support::ScopedEnvironment playersOutput("ALSOFT_DRIVERS", nullptr);
    WindowedGame game(folder);
    ASSERT_TRUE(game.started());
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
    const int status = game.waitForExit(kExitWait);
    EXPECT_EQ(status, 0) << "the program did not end after the window closed";
    const std::string errors = fileContents(folder + "/stderr.txt");
    EXPECT_TRUE(errors.empty() || errors == "TASoundEngine: no sound output could be opened; sound is off\n")
        << errors;
    std::filesystem::remove_all(folder);
}

// The alerts' colours, as the window backend sets them.
constexpr uint8_t kAlertText = 255;
constexpr uint8_t kAlertButton = 90;
constexpr int kMinButtonWidth = 10;

bool isGrey(const uint8_t* pixel, uint8_t value) {
    return pixel[0] == value && pixel[1] == value && pixel[2] == value;
}

// The game's windows: its own, of the phone's screen, and the message box
// it opened over it, much smaller; 0 for one not there (yet).
struct GameWindows {
    unsigned long game = 0;
    unsigned long dialog = 0;
};

GameWindows findGameWindows() {
    GameWindows found;
    for (unsigned long window : testing_support::findWindows("tessera")) {
        (testing_support::windowGeometry(window).width >= 1000 ? found.game : found.dialog) = window;
    }
    return found;
}

// The middle of the last button of the row along the dialog's bottom, in
// the dialog's pixels; (-1, -1) when there is no button.
std::pair<int, int> lastButtonCentre(const host::Frame& dialog) {
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < dialog.height; ++y) {
        for (int x = 0; x < dialog.width; ++x) {
            if (isGrey(dialog.pixel(x, y), kAlertButton)) {
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    if (top < 0) {
        return {-1, -1};
    }
    // Across the middle of the row a button is its face and its title's
    // text, between borders; the default button's frame is a thin line of
    // the face's colour outside them.
    const int row = (top + bottom) / 2;
    int runStart = -1;
    int centre = -1;
    for (int x = 0; x <= dialog.width; ++x) {
        const uint8_t* pixel = x < dialog.width ? dialog.pixel(x, row) : nullptr;
        const bool face = pixel != nullptr && (isGrey(pixel, kAlertButton) || isGrey(pixel, kAlertText));
        if (face && runStart < 0) {
            runStart = x;
        } else if (!face && runStart >= 0) {
            centre = x - runStart > kMinButtonWidth ? (runStart + x) / 2 : centre;
            runStart = -1;
        }
    }
    return {centre, centre < 0 ? -1 : row};
}

// How wide the message's text is drawn: the span of text pixels above the buttons.
int messageWidth(const host::Frame& dialog, int buttonsMiddle) {
    int left = dialog.width;
    int right = -1;
    for (int y = 0; y < buttonsMiddle - 20; ++y) {
        for (int x = 0; x < dialog.width; ++x) {
            if (isGrey(dialog.pixel(x, y), kAlertText)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return right - left;
}

// The version check's answer that makes the title ask for an update.
testing_support::CannedResponse newerVersion(const testing_support::ReceivedRequest&) {
    testing_support::CannedResponse response;
    response.body = "{\"version\":3}";
    return response;
}

// The game's window and its dialog, once both are there, or what there is
// when the time is up.
GameWindows waitForTheDialog(Clock::time_point giveUp) {
    GameWindows windows;
    while ((windows.game == 0 || windows.dialog == 0) && Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        windows = findGameWindows();
    }
    return windows;
}

// A server that asks for an update makes the title show its dialog: the
// Japanese message shows in a message box over the window, and a click on
// its confirming button reaches the game, which opens the share page.
TEST(GameWindowTest, TheUpdateDialogShowsItsJapaneseMessageAndItsButtonReachesTheGame) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    const std::string folder = ::testing::TempDir() + "game-window-dialog-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    const testing_support::StandInProgram opener(folder + "/bin", "xdg-open");
    testing_support::LoopbackServer server(newerVersion);

    WindowedGame game(folder, {"--server", server.url("/")});
    ASSERT_TRUE(game.started());
    const auto giveUp = Clock::now() + kWindowWait;
    const GameWindows windows = waitForTheDialog(giveUp);
    ASSERT_NE(windows.dialog, 0u) << "no dialog appeared";
    const unsigned long dialog = windows.dialog;
    // The box is drawn once it is mapped: wait for its buttons.
    host::Frame picture;
    std::pair<int, int> button{-1, -1};
    while (button.first < 0 && Clock::now() < giveUp) {
        picture = testing_support::screenshot(dialog);
        button = lastButtonCentre(picture);
    }
    ASSERT_GE(button.first, 0) << "the dialog shows no button";
    // "最新バージョンにアップデートしてお楽しみください。": 25 wide characters,
    // of which nothing would show without a Japanese font.
    EXPECT_GT(messageWidth(picture, button.second), 200);

    const testing_support::WindowGeometry where = testing_support::windowGeometry(dialog);
    ASSERT_TRUE(testing_support::xdotool("mousemove " + std::to_string(where.x + button.first) + " " +
                                         std::to_string(where.y + button.second) + " click 1"));

    EXPECT_TRUE(opener.waitForCalls(1));
    EXPECT_EQ(opener.calls(), (std::vector<std::vector<std::string>>{{server.url("/share?tag=vorpin")}}));
    EXPECT_TRUE(testing_support::requestClose(windows.game));
    EXPECT_EQ(game.waitForExit(kExitWait), 0);
    std::filesystem::remove_all(folder);
}

// The dialog holds the game, not the window: closing the window ends the
// program at once, with status 0, and takes the dialog with it.
TEST(GameWindowTest, ClosingTheWindowWithTheUpdateDialogOpenEndsTheProgram) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    const std::string folder = ::testing::TempDir() + "game-window-close-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    testing_support::LoopbackServer server(newerVersion);

    WindowedGame game(folder, {"--server", server.url("/"), "--sound", "off"});
    ASSERT_TRUE(game.started());
    const auto giveUp = Clock::now() + kWindowWait;
    const GameWindows windows = waitForTheDialog(giveUp);
    ASSERT_NE(windows.dialog, 0u) << "no dialog appeared";

    ASSERT_TRUE(testing_support::requestClose(windows.game));

    EXPECT_EQ(game.waitForExit(kExitWait), 0) << fileContents(folder + "/stderr.txt");
    const auto dialogWait = Clock::now() + kExitWait;
    while (findGameWindows().dialog != 0 && Clock::now() < dialogWait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(findGameWindows().dialog, 0u) << "the dialog outlived the program";
    std::filesystem::remove_all(folder);
}

// The terminal is the player's: a window writes no event log there and no
// line that only traces the run, but a real warning still reaches standard
// error. A damaged home button ends the run by itself after its first frame.
TEST(GameWindowTest, AWindowRunPrintsOnlyItsWarningsOnStandardError) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    const std::string folder = ::testing::TempDir() + "game-window-quiet-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    const std::string resources = testing_support::resourcesDamaging(
        TESSERA_GAME_RESOURCES, folder, "homeBtn.png", "\x89PNG\r\n\x1a\n damaged");
    const testing_support::ScopedEnvironment resourceFolder("TESSERA_RESOURCES", resources.c_str());

    WindowedGame game(folder, {"--sound", "off"});
    ASSERT_TRUE(game.started());

    EXPECT_EQ(game.waitForExit(kWindowWait), 3);
    EXPECT_EQ(fileContents(folder + "/stdout.txt"), "");
    EXPECT_NE(
        fileContents(folder + "/stderr.txt")
            .find("tessera: AbstractScene: no picture homeBtn.png can be read from the game's resources: "
                  "the installation is broken; ending\n"),
        std::string::npos)
        << fileContents(folder + "/stderr.txt");
    std::filesystem::remove_all(folder);
}

// In a window a capture is mixed in real time, into the very file each of
// two games at once names, and is whole once the window is closed.
TEST(GameWindowTest, TwoWindowsAtOnceEachCaptureIntoTheFileTheyName) {
    testing_support::XvfbServer xvfb;
    std::string error;
    if (!xvfb.start(&error)) {
        GTEST_SKIP() << "no virtual X display for the window: " << error;
    }
    const std::string folder = ::testing::TempDir() + "game-window-capture-" + std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/first");
    std::filesystem::create_directories(folder + "/second");
    const std::string captures[] = {folder + "/a#b.wav", folder + "/$HOMEX.wav"};
    WindowedGame first(folder + "/first", {"--sound", "wave:" + captures[0]});
    WindowedGame second(folder + "/second", {"--sound", "wave:" + captures[1]});
    ASSERT_TRUE(first.started() && second.started());

    // A fifth of a second of sound in each, counted from the header.
    constexpr uint64_t kSomeSound = 44 + 44100 / 5 * 4;
    const auto captured = [](const std::string& capture) {
        std::ifstream file(capture, std::ios::binary);
        char header[44] = {};
        uint32_t dataBytes = 0;
        if (file.read(header, sizeof header)) {
            std::memcpy(&dataBytes, header + 40, sizeof dataBytes);
        }
        return uint64_t{dataBytes} + 44;
    };
    const auto giveUp = Clock::now() + kWindowWait;
    std::vector<unsigned long> windows;
    while ((windows.size() < 2 || captured(captures[0]) < kSomeSound || captured(captures[1]) < kSomeSound) &&
           Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        windows = testing_support::findWindows("tessera");
    }
    ASSERT_EQ(windows.size(), 2u) << "the two windows did not both appear";
    for (unsigned long window : windows) {
        EXPECT_TRUE(testing_support::requestClose(window));
    }
    EXPECT_EQ(first.waitForExit(kExitWait), 0) << fileContents(folder + "/first/stderr.txt");
    EXPECT_EQ(second.waitForExit(kExitWait), 0) << fileContents(folder + "/second/stderr.txt");

    for (const std::string& capture : captures) {
        SCOPED_TRACE(capture);
        const uint64_t size = std::filesystem::file_size(capture);
        EXPECT_GE(size, kSomeSound);
        EXPECT_EQ(captured(capture), size);
    }
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 4);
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
