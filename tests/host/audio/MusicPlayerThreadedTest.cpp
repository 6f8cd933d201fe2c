#include "host/audio/MusicPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/AudioSession.h"
#include "host/audio/LoopbackMixer.h"
#include "host/audio/SoundDevice.h"
#include "host/audio/WaveFileWriter.h"
#include "support/audio/SoundFixtures.h"

namespace {

using testing_support::eventually;

// What a player tells, and on which thread.
class RecordingDelegate : public host::MusicPlayerDelegate {
public:
    void musicPlayerDidFinishPlaying(host::MusicPlayer&) override { heard("finished"); }
    void musicPlayerBeginInterruption(host::MusicPlayer&, bool wasPlaying) override {
        heard(wasPlaying ? "interrupted while playing" : "interrupted while silent");
    }
    void musicPlayerEndInterruption(host::MusicPlayer&) override { heard("interruption over"); }

    std::vector<std::string> news;
    std::vector<std::thread::id> threads;

private:
    void heard(const std::string& what) {
        news.push_back(what);
        threads.push_back(std::this_thread::get_id());
    }
};

class MusicPlayerThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::useNullSoundOutputUnlessChosen();
        device = alcOpenDevice(nullptr);
        ASSERT_NE(device, nullptr) << "OpenAL Soft opened no device";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        player.reset();
        if (device != nullptr) {
            alcCloseDevice(device);
        }
        std::filesystem::remove_all(folder);
    }

    // A mono 16-bit tone of that length, and a player of it telling `delegate`.
    void load(double seconds) {
        const std::string path = testing_support::writeTone(
            folder + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, seconds);
        std::string error;
        player = host::MusicPlayer::create(path, device, post(), &error);
        ASSERT_NE(player, nullptr) << error;
        player->setDelegate(&delegate);
    }

    // Stands in for the main thread's queue: the test's thread runs what
    // the player posts when it drains it.
    host::MusicPlayer::MainThreadPost post() {
        return [this](host::MusicPlayer::Task task) {
            std::lock_guard<std::mutex> lock(postedMutex);
            posted.push_back(std::move(task));
        };
    }

    size_t runPosted() {
        std::vector<host::MusicPlayer::Task> tasks;
        {
            std::lock_guard<std::mutex> lock(postedMutex);
            tasks.swap(posted);
        }
        for (const host::MusicPlayer::Task& task : tasks) {
            task();
        }
        return tasks.size();
    }

    const std::string folder = ::testing::TempDir() + "music-player-" + std::to_string(getpid());
    ALCdevice* device = nullptr;
    RecordingDelegate delegate;
    std::unique_ptr<host::MusicPlayer> player;
    std::mutex postedMutex;
    std::vector<host::MusicPlayer::Task> posted;
};

TEST_F(MusicPlayerThreadedTest, PauseAndStopKeepThePositionPlayGoesOnFromItAndASeekMovesIt) {
    load(5.0);
    EXPECT_DOUBLE_EQ(player->duration(), 5.0);
    player->play();
    EXPECT_TRUE(player->isPlaying());
    ASSERT_TRUE(eventually([this] { return player->currentTime() > 0.1; }));

    player->pause();
    EXPECT_FALSE(player->isPlaying());
    const double paused = player->currentTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player->currentTime(), paused);

    player->play();
    EXPECT_GE(player->currentTime(), paused);
    ASSERT_TRUE(eventually([&] { return player->currentTime() > paused + 0.05; }));

    player->stop();
    EXPECT_FALSE(player->isPlaying());
    const double stopped = player->currentTime();
    EXPECT_GT(stopped, paused);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(player->currentTime(), stopped);

    // The rewind of a channel: back to the start, then play.
    player->setCurrentTime(0.0);
    EXPECT_EQ(player->currentTime(), 0.0);
    player->play();
    EXPECT_LT(player->currentTime(), stopped);
    player->setCurrentTime(4.0);
    EXPECT_GE(player->currentTime(), 4.0);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(runPosted(), 0u);
}

// Three times through a 0.2 s track cannot end sooner than 0.6 s after the
// play; its end is told on the thread that drains the main queue, not on the
// player's own.
TEST_F(MusicPlayerThreadedTest, LoopsPlayTheTrackAgainAndItsEndIsToldOnTheMainThread) {
    load(0.2);
    player->setNumberOfLoops(2);
    const auto started = std::chrono::steady_clock::now();
    player->play();

    ASSERT_TRUE(eventually([this] { return !player->isPlaying(); }));
    const std::chrono::duration<double> played = std::chrono::steady_clock::now() - started;
    EXPECT_GE(played.count(), 0.55);
    EXPECT_TRUE(delegate.news.empty());
    ASSERT_TRUE(eventually([this] { return runPosted() > 0; }));
    EXPECT_EQ(delegate.news, std::vector<std::string>({"finished"}));
    EXPECT_EQ(delegate.threads[0], std::this_thread::get_id());
    // Played out, the track stands at its start again.
    EXPECT_EQ(player->currentTime(), 0.0);

    // A finish still queued when its player goes finds nobody.
    player->setNumberOfLoops(0);
    player->play();
    ASSERT_TRUE(eventually([this] { return !player->isPlaying(); }));
    player.reset();
    EXPECT_TRUE(eventually([this] { return runPosted() > 0; }));
    EXPECT_EQ(delegate.news.size(), 1u);
}

TEST_F(MusicPlayerThreadedTest, AnInterruptionPausesThePlayerAndItWaitsToBeToldToPlayAgain) {
    load(5.0);
    player->play();
    ASSERT_TRUE(eventually([this] { return player->currentTime() > 0.05; }));

    host::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(player->isPlaying());
    const double paused = player->currentTime();
    host::AudioSession::shared().endInterruption();
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(player->currentTime(), paused);

    // Silent when the next one begins.
    host::AudioSession::shared().beginInterruption();
    host::AudioSession::shared().endInterruption();
    EXPECT_EQ(delegate.news, std::vector<std::string>({"interrupted while playing", "interruption over",
                                                       "interrupted while silent", "interruption over"}));
}

TEST_F(MusicPlayerThreadedTest, NoPlayerIsMadeWithoutADeviceOrOfAFileThatIsNotMusic) {
    const std::string tone =
        testing_support::writeTone(folder + "/tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.1);
    const std::string fiveChannels =
        testing_support::writeTone(folder + "/five.wav", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 5, 44100, 0.1);
    const struct {
        const char* name;
        std::string path;
        ALCdevice* device;
        const char* reason;
    } cases[] = {
        {"no device", tone, nullptr, "no sound output"},
        {"missing", folder + "/gone.mp3", device, "No such file or directory"},
        {"five channels", fiveChannels, device, "5 channels; at most 2 are played"},
        {"a folder", folder, device, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(host::MusicPlayer::create(c.path, c.device, post(), &error), nullptr);
        EXPECT_EQ(error, c.reason);
    }
}

}  // namespace

namespace {

constexpr int kMixerRate = host::LoopbackMixer::kSampleRate;
constexpr int64_t kFramesPerRefresh = 735;
// A tone at half scale, mono, as OpenAL Soft spreads it over two channels.
constexpr double kToneLoudness = 0.212;
// A 20 ms stretch is heard when its loudness passes this.
constexpr double kHeard = 0.05;
constexpr double kStretchSeconds = 0.02;

// The player on the loopback mixer's device, mixed a refresh at a time as the
// headless game mixes it, with the main thread's queue run after each
// refresh: no test here waits on the real clock, and what played is read
// back from the capture.
class MusicPlayerOnTheGameClockThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::string error;
        auto capture = host::WaveFileWriter::create(folder + "/capture.wav", kMixerRate, &error);
        ASSERT_NE(capture, nullptr) << error;
        auto mixer = host::LoopbackMixer::create(host::SoundPace::GameClock, std::move(capture), &error);
        ASSERT_NE(mixer, nullptr) << error;
        _mixer = mixer.get();
        host::LoopbackMixer::install(std::move(mixer));
        device = host::openSoundDevice();
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override {
        player.reset();
        if (device != nullptr) {
            host::closeSoundDevice(device);
        }
        host::LoopbackMixer::install(nullptr);
        std::filesystem::remove_all(folder);
    }

    void load(const std::string& path) {
        std::string error;
        player = host::MusicPlayer::create(
            path, device, [this](host::MusicPlayer::Task task) { posted.push_back(std::move(task)); },
            &error);
        ASSERT_NE(player, nullptr) << error;
        player->setDelegate(&delegate);
    }

    std::string tone(const std::string& name, int format, double seconds) {
        return testing_support::writeTone(folder + "/" + name, format, 1, kMixerRate, seconds);
    }

    // Runs that many refreshes, each mixed, then its posted work run.
    void runRefreshes(int count) {
        for (int index = 0; index < count; ++index) {
            ++refresh;
            _mixer->mixUntil(refresh * kFramesPerRefresh);
            std::vector<host::MusicPlayer::Task> tasks;
            tasks.swap(posted);
            for (const host::MusicPlayer::Task& task : tasks) {
                task();
                finishedAt.push_back(refresh);
            }
        }
    }

    // The loudness of each 20 ms of the capture so far.
    std::vector<double> loudness() const {
        std::vector<double> stretches;
        SF_INFO info{};
        SNDFILE* file = sf_open((folder + "/capture.wav").c_str(), SFM_READ, &info);
        if (file == nullptr) {
            ADD_FAILURE() << sf_strerror(nullptr);
            return stretches;
        }
        const auto frames = static_cast<sf_count_t>(kStretchSeconds * kMixerRate);
        std::vector<float> samples(static_cast<size_t>(frames * info.channels));
        while (sf_readf_float(file, samples.data(), frames) == frames) {
            double sum = 0.0;
            for (float sample : samples) {
                sum += static_cast<double>(sample) * sample;
            }
            stretches.push_back(std::sqrt(sum / static_cast<double>(samples.size())));
        }
        sf_close(file);
        return stretches;
    }

    double heardSeconds() const {
        double heard = 0.0;
        for (double stretch : loudness()) {
            heard += stretch > kHeard ? kStretchSeconds : 0.0;
        }
        return heard;
    }

    const std::string folder = ::testing::TempDir() + "music-on-the-game-clock-" + std::to_string(getpid());
    ALCdevice* device = nullptr;
    RecordingDelegate delegate;
    std::unique_ptr<host::MusicPlayer> player;
    std::vector<host::MusicPlayer::Task> posted;
    int64_t refresh = 0;
    // The refreshes after which the player's news was told.
    std::vector<int64_t> finishedAt;

private:
    host::LoopbackMixer* _mixer = nullptr;
};

// Mixed many times faster than real time, the music is fed before every
// refresh: not one 20 ms goes silent, and each kind of file plays at the
// level it was written at.
TEST_F(MusicPlayerOnTheGameClockThreadedTest, TheMusicNeverRunsDryAndKeepsItsLevel) {
    const struct {
        const char* name;
        int format;
    } files[] = {
        {"tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"float-wav.aif", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"fl32.aifc", SF_FORMAT_AIFF | SF_FORMAT_FLOAT},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const size_t before = loudness().size();
        load(tone(file.name, file.format, 5.0));
        player->play();
        runRefreshes(4 * 60);
        player.reset();
        const std::vector<double> stretches = loudness();
        ASSERT_GE(stretches.size(), before + 4 * 50 - 1);
        // The first stretch may begin before the music does.
        for (size_t stretch = before + 1; stretch < stretches.size(); ++stretch) {
            ASSERT_GT(stretches[stretch], kToneLoudness * 0.85)
                << "silent at " << stretch * kStretchSeconds << " s";
            ASSERT_LT(stretches[stretch], kToneLoudness * 1.15)
                << "too loud at " << stretch * kStretchSeconds << " s";
        }
    }
}

// Set up as a channel sets it up (prepared, then its loops set, then
// played), a track shorter than what is decoded ahead at once plays as many
// times as it is told to.
TEST_F(MusicPlayerOnTheGameClockThreadedTest, AShortTrackLoopsAsOftenAsItIsTold) {
    const std::string shortTone = tone("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.2);
    const struct {
        int loops;
        double heard;
        size_t finishes;
    } cases[] = {{0, 0.2, 1}, {2, 0.6, 1}, {-1, 2.0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        const double heardBefore = heardSeconds();
        delegate.news.clear();
        load(shortTone);
        player->prepareToPlay();
        player->setNumberOfLoops(c.loops);
        player->play();
        runRefreshes(2 * 60);
        EXPECT_EQ(player->isPlaying(), c.finishes == 0);
        player.reset();
        EXPECT_NEAR(heardSeconds() - heardBefore, c.heard, 0.041);
        EXPECT_EQ(delegate.news.size(), c.finishes);
    }
}

// An MP3 cut inside a frame is said to be cut short once, as its player is
// made, however often its whole frames then loop.
TEST_F(MusicPlayerOnTheGameClockThreadedTest, AnMp3CutInsideAFrameIsSaidOnceAndItsWholeFramesLoop) {
    std::ifstream whole(tone("whole.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1.0), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
    const std::string cut = folder + "/cut.mp3";
    std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 2);

    ::testing::internal::CaptureStderr();
    load(cut);
    player->setNumberOfLoops(-1);
    player->play();
    runRefreshes(3 * 60);
    const std::string said = ::testing::internal::GetCapturedStderr();

    const double seconds = player->duration();
    EXPECT_NEAR(seconds, 0.5, 0.1);
    char length[16];
    std::snprintf(length, sizeof length, "%.2f", seconds);
    EXPECT_EQ(said, "MusicPlayer: " + cut + ": cut short: it ends inside a frame; its whole frames, " +
                        length + " s, are played\n");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_GT(heardSeconds(), 2.5);
}

// The position read after a seek is the one sought, paused or stopped, and
// the track goes on from there; on the game's clock, to the frame.
TEST_F(MusicPlayerOnTheGameClockThreadedTest, ASeekWhilePausedOrStoppedIsWhereTheTrackStands) {
    load(tone("tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 5.0));
    player->play();
    runRefreshes(18);
    player->pause();
    EXPECT_DOUBLE_EQ(player->currentTime(), 18.0 * kFramesPerRefresh / kMixerRate);

    player->setCurrentTime(0.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    runRefreshes(6);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->stop();
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.5);
    player->play();
    runRefreshes(6);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.6);

    player->stop();
    player->setCurrentTime(2.0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 2.0);
    player->play();
    runRefreshes(60);
    EXPECT_DOUBLE_EQ(player->currentTime(), 3.0);
}

}  // namespace
