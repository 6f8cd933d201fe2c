#include <gtest/gtest.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Louder than this, a 20 ms stretch is heard; the game's quietest sound is
// several times louder.
constexpr double kAudible = 0.02;
constexpr double kWindowSeconds = 0.02;
// Longer than the click (0.08 s) can be heard: the music's lower bound.
constexpr double kLongerThanAClick = 0.15;
// The capture is as long as the game ran, 1/60 s a frame: enough of them for
// the music to be heard well past a click.
constexpr const char* kFrames = "400";
// The runs only listen: Mesa's no-op driver takes their GL calls, without its
// threaded wrapper (see tests/game/GameTestMain.cpp).
constexpr const char* kNoDrawing = "GALLIUM_NOOP=1 GALLIUM_THREAD=0 ";

// What a capture holds: its loudest 20 ms, and how long it is heard in all.
struct Loudness {
    double loudest = 0.0;
    double heardSeconds = 0.0;
    double seconds = 0.0;
};

std::string readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Loudness measure(const std::string& path) {
    Loudness loudness;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        ADD_FAILURE() << "no capture at " << path << ": " << sf_strerror(nullptr);
        return loudness;
    }
    const auto frames = static_cast<sf_count_t>(kWindowSeconds * info.samplerate);
    std::vector<float> samples(static_cast<size_t>(frames * info.channels));
    while (sf_readf_float(file, samples.data(), frames) == frames) {
        double sum = 0.0;
        for (float sample : samples) {
            sum += static_cast<double>(sample) * sample;
        }
        const double rms = std::sqrt(sum / static_cast<double>(samples.size()));
        loudness.loudest = std::max(loudness.loudest, rms);
        loudness.heardSeconds += rms > kAudible ? kWindowSeconds : 0.0;
        loudness.seconds += kWindowSeconds;
    }
    sf_close(file);
    return loudness;
}

// One run of the game's program headless, its sound captured.
struct CapturedRun {
    CapturedRun(std::string runName, std::string runScript, bool withoutTitle = false)
        : name(std::move(runName)), script(std::move(runScript)), withoutTitleMusic(withoutTitle) {}

    std::string name;
    std::string script;
    // The resources without the title music, when set.
    bool withoutTitleMusic = false;
    // The capture's name in the run's folder.
    std::string captureName = "sound.wav";
    std::string frames = kFrames;
    int status = -1;
    Loudness heard;
};

class GameSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void start(CapturedRun& run) {
        const std::string home = folder + "/" + run.name;
        fs::create_directories(home + "/config/tessera");
        // Not a first launch: the help pages would open over the menu.
        std::ofstream(home + "/config/tessera/defaults.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>init</key><false/></dict></plist>";
        std::ofstream(home + "/script.txt") << run.script;
        std::string resources;
        if (run.withoutTitleMusic) {
            resources = "TESSERA_RESOURCES='" + home + "/resources' ";
            fs::create_directories(home + "/resources");
            for (const fs::directory_entry& entry : fs::directory_iterator(TESSERA_GAME_RESOURCES)) {
                if (entry.path().filename() != "title.mp3") {
                    fs::create_symlink(entry.path(), fs::path(home + "/resources") / entry.path().filename());
                }
            }
        }
        const std::string command = resources + kNoDrawing + "XDG_CONFIG_HOME='" + home +
                                    "/config' XDG_CACHE_HOME='" + home + "/cache' XDG_STATE_HOME='" + home +
                                    "/state' '" TESSERA_GAME_PROGRAM "' --frames " + run.frames +
                                    " --script '" + home + "/script.txt' --sound 'wave:" + home + "/" +
                                    run.captureName + "' --log '" + home + "/events.jsonl' >/dev/null 2>&1";
        threads.emplace_back([command, &run] { run.status = std::system(command.c_str()); });
    }

    void finish(CapturedRun& run) {
        ASSERT_TRUE(WIFEXITED(run.status)) << run.name;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.name;
        run.heard = measure(capturePath(run));
    }

    std::string capturePath(const CapturedRun& run) const {
        return folder + "/" + run.name + "/" + run.captureName;
    }

    const std::string folder = ::testing::TempDir() + "game-sound-" + std::to_string(getpid());
    std::vector<std::thread> threads;
};

// The title page shows by frame 100 (the first tap speeds its fade up); a
// tap on it opens the menu and starts the title music, and the menu's start
// button clicks. The sound switch, turned off first, silences both.
TEST_F(GameSoundTest, TheTitleMusicAndAClickAreHeardAndTheSoundSwitchSilencesThem) {
    const std::string menuAndClick = "150 tap 1 568 320\n240 tap 1 368 245\n";
    CapturedRun music{"music", "10 tap 1 568 320\n" + menuAndClick};
    CapturedRun click{"click", "10 tap 1 568 320\n" + menuAndClick, true};
    CapturedRun switchedOff{"switched-off", "10 tap 1 568 320\n100 tap 1 1036 160\n" + menuAndClick};
    // Side by side, as they may be.
    for (CapturedRun* run : {&music, &click, &switchedOff}) {
        start(*run);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (CapturedRun* run : {&music, &click, &switchedOff}) {
        finish(*run);
    }

    // The music is heard on and on; the click alone, briefly.
    EXPECT_GT(music.heard.loudest, kAudible);
    EXPECT_GT(music.heard.heardSeconds, kLongerThanAClick) << "of " << music.heard.seconds << " s captured";
    EXPECT_GT(click.heard.loudest, kAudible);
    EXPECT_LT(click.heard.heardSeconds, kLongerThanAClick);
    EXPECT_LT(switchedOff.heard.loudest, 0.001);
    EXPECT_GT(switchedOff.heard.seconds, 0.0);
}

// A capture keeps the game's clock: N frames are N/60 s of sound to the
// sample, and the same run writes the same bytes, two runs at once
// included, each into the very file it names.
TEST_F(GameSoundTest, ACaptureIsTheGamesTimeToTheSampleAndTheSameOnEveryRun) {
    const std::string menuAndClick = "10 tap 1 568 320\n150 tap 1 568 320\n240 tap 1 368 245\n";
    CapturedRun first{"first", menuAndClick};
    first.captureName = "a#b.wav";
    first.frames = "300";
    CapturedRun second{"second", menuAndClick};
    second.captureName = "$HOMEX.wav";
    second.frames = "300";
    for (CapturedRun* run : {&first, &second}) {
        start(*run);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (CapturedRun* run : {&first, &second}) {
        finish(*run);
        std::vector<std::string> captures;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder + "/" + run->name)) {
            if (entry.is_regular_file() && entry.path().filename() != "script.txt" &&
                entry.path().filename() != "events.jsonl") {
                captures.push_back(entry.path().filename());
            }
        }
        EXPECT_EQ(captures, std::vector<std::string>({run->captureName}));
    }

    EXPECT_GT(first.heard.loudest, kAudible);
    const std::string bytes = readBytes(capturePath(first));
    EXPECT_EQ(bytes.size(), 44u + 300u * 735u * 4u);
    EXPECT_TRUE(bytes == readBytes(capturePath(second))) << "the two runs sound different";
}

// Ended by SIGINT or SIGTERM, a headless capture's header holds the sizes
// of what the file holds, and the signal still ends the program.
TEST_F(GameSoundTest, ACaptureEndedBySignalIsAWholeFile) {
    for (int signalNumber : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalNumber);
        const std::string home = folder + "/signal-" + std::to_string(signalNumber);
        fs::create_directories(home);
        const std::string capture = home + "/sound.wav";
        const std::string command =
            "exec env " + std::string(kNoDrawing) + "XDG_CONFIG_HOME='" + home + "/config' XDG_CACHE_HOME='" +
            home + "/cache' XDG_STATE_HOME='" + home +
            "/state' '" TESSERA_GAME_PROGRAM "' --frames 10000000 --sound 'wave:" + capture + "' --log '" +
            home + "/events.jsonl' >/dev/null 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
        const auto captured = [&capture] {
            std::error_code unknown;
            const auto size = fs::file_size(capture, unknown);
            return !unknown && size > 44u + 60u * 735u * 4u;
        };
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!captured() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        kill(pid, signalNumber);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(captured()) << "no second of sound was captured";
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);

        const std::string bytes = readBytes(capture);
        const auto sizeAt = [&bytes](size_t offset) {
            uint32_t size = 0;
            std::memcpy(&size, bytes.data() + offset, sizeof size);
            return size;
        };
        EXPECT_EQ(sizeAt(4), bytes.size() - 8);
        EXPECT_EQ(sizeAt(40), bytes.size() - 44);
        EXPECT_EQ((bytes.size() - 44) % 4, 0u);
    }
}

// Where no output opens, the game says so once, in its own words alone, and
// plays on, silent; where the player chose silence, it has nothing to say.
TEST_F(GameSoundTest, WithNoOutputTheGameSaysOnceThatSoundIsOffAndRunsOnButNotWhenSilenceWasChosen) {
    const struct {
        const char* name;
        const char* environment;
        const char* sound;
        std::vector<std::string> said;
    } cases[] = {
        {"no-output",
         "ALSOFT_DRIVERS=none",
         "system",
         {"TASoundEngine: no sound output could be opened; sound is off"}},
        {"off", "", "off", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = folder + "/" + c.name;
        fs::create_directories(home);
        std::ofstream(home + "/script.txt") << "10 tap 1 568 320\n150 tap 1 568 320\n240 tap 1 368 245\n";
        const std::string command = std::string(c.environment) + " " + kNoDrawing + "XDG_CONFIG_HOME='" +
                                    home + "/config' XDG_CACHE_HOME='" + home + "/cache' XDG_STATE_HOME='" +
                                    home + "/state' '" TESSERA_GAME_PROGRAM "' --frames 250 --sound " +
                                    c.sound + " --script '" + home + "/script.txt' --log '" + home +
                                    "/events.jsonl' >/dev/null 2>'" + home + "/errors.txt'";

        const int status = std::system(command.c_str());

        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        std::ifstream errors(home + "/errors.txt");
        std::vector<std::string> sound;
        for (std::string line; std::getline(errors, line);) {
            for (const char* speaker : {"TASoundEngine", "TALongAudioSource", "AL lib", "ALSA lib"}) {
                if (line.find(speaker) != std::string::npos) {
                    sound.push_back(line);
                    break;
                }
            }
        }
        EXPECT_EQ(sound, c.said);
    }
}

}  // namespace
