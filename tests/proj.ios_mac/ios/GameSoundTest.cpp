#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Louder than this, a 20 ms stretch is heard; the game's quietest sound is
// several times louder.
constexpr double kAudible = 0.02;
constexpr double kWindowSeconds = 0.02;
// Longer than the click (0.08 s) can be heard: the music's lower bound.
constexpr double kLongerThanAClick = 0.15;
// Frames run much faster than real time, and the capture lasts as long as
// they do: enough of them for the music to be heard well past a click.
constexpr const char* kFrames = "4000";

// What a capture holds: its loudest 20 ms, and how long it is heard in all.
struct Loudness {
    double loudest = 0.0;
    double heardSeconds = 0.0;
    double seconds = 0.0;
};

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

// One run of the game's program headless, its sound captured through
// OpenAL Soft's wave writer.
struct CapturedRun {
    CapturedRun(std::string runName, std::string runScript, bool withoutTitle = false)
        : name(std::move(runName)), script(std::move(runScript)), withoutTitleMusic(withoutTitle) {}

    std::string name;
    std::string script;
    // The resources without the title music, when set.
    bool withoutTitleMusic = false;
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
        // Nothing is drawn: the test only listens.
        const std::string command = resources + "GALLIUM_NOOP=1 XDG_CONFIG_HOME='" + home +
                                    "/config' XDG_CACHE_HOME='" + home + "/cache' XDG_STATE_HOME='" + home +
                                    "/state' '" TESSERA_GAME_PROGRAM "' --frames " + std::string(kFrames) +
                                    " --script '" + home + "/script.txt' --sound 'wave:" + home +
                                    "/sound.wav' --log '" + home + "/events.jsonl' >/dev/null 2>&1";
        threads.emplace_back([command, &run] { run.status = std::system(command.c_str()); });
    }

    void finish(CapturedRun& run) {
        ASSERT_TRUE(WIFEXITED(run.status)) << run.name;
        EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.name;
        run.heard = measure(folder + "/" + run.name + "/sound.wav");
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
    // Side by side: each runs in real time for its sound's sake.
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

// Where no output opens, the game says so once and plays on, silent.
TEST_F(GameSoundTest, WithNoOutputTheGameSaysOnceThatSoundIsOffAndRunsOn) {
    const std::string home = folder + "/off";
    fs::create_directories(home);
    std::ofstream(home + "/script.txt") << "10 tap 1 568 320\n150 tap 1 568 320\n240 tap 1 368 245\n";
    const std::string command = "GALLIUM_NOOP=1 XDG_CONFIG_HOME='" + home + "/config' XDG_CACHE_HOME='" +
                                home + "/cache' XDG_STATE_HOME='" + home +
                                "/state' '" TESSERA_GAME_PROGRAM "' --frames 250 --sound off --script '" +
                                home + "/script.txt' --log '" + home + "/events.jsonl' >/dev/null 2>'" +
                                home + "/errors.txt'";

    const int status = std::system(command.c_str());

    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::ifstream errors(home + "/errors.txt");
    std::vector<std::string> sound;
    for (std::string line; std::getline(errors, line);) {
        if (line.find("TASoundEngine") != std::string::npos ||
            line.find("TALongAudioSource") != std::string::npos) {
            sound.push_back(line);
        }
    }
    EXPECT_EQ(sound,
              std::vector<std::string>({"TASoundEngine: no sound output could be opened; sound is off"}));
}

}  // namespace
