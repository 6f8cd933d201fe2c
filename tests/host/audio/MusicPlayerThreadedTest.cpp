#include "host/audio/MusicPlayer.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/AudioSession.h"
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
