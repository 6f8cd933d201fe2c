/*
 * Drives the audio manager on the fixture's audio stack and checks what the host audio session,
 * the current OpenAL context and the music player report afterwards. The tests cover the session
 * category each mode picks, the music channel's transport commands, interruptions and session
 * retries, the music completion callback, the application's resign and activate events, and
 * asynchronous start-up. The fixture supplies the manager and the helpers that write sound files
 * and wait for a condition. SetUp writes two five-second tracks for the tests to play. The session
 * and the notification center are shared singletons, so each test that adds an observer removes
 * it, and the threaded test ends the manager and configures it again before it returns.
 */
#include "tessera/audio/ios/TAAudioManager.h"

#include <AL/alc.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "host/app/NotificationCenter.h"
#include "host/audio/AudioSession.h"
#include "support/audio/AudioStackFixture.h"
#include "support/audio/SoundFixtures.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TABufferManager.h"
#include "tessera/audio/ios/TALongAudioSourceFader.h"
#include "tessera/audio/ios/TASoundEngine.h"

namespace {

using host::AudioSessionCategory;
using TesseraAudio::TAAudioManager;
using TesseraAudio::TALongAudioSource;
using TesseraAudio::TASoundEngine;
using testing_support::eventually;

class TAAudioManagerTest : public testing_support::AudioStackFixture {
protected:
    void SetUp() override {
        AudioStackFixture::SetUp();
        // Five seconds of mono 16-bit PCM at 44.1 kHz keeps a track playing well past the
        // 0.1-second marks the tests wait for.
        track = writeSound("track.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 5.0);
        other = writeSound("other.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 5.0);
    }

    // Reads the clock of the player the channel holds now, so it needs a player; the test that
    // leaves the channel without one never calls it.
    double position() { return music()->audioSourcePlayer()->currentTime(); }
    TALongAudioSource* music() { return manager()->backgroundMusic(); }

    std::string track;
    std::string other;
};

// Each row sets the other-audio flag before setMode, because the IfNoOtherAudio mode decides from
// that flag as the mode is set; mode 7 is none of the named modes and gets Ambient with no music.
TEST_F(TAAudioManagerTest, TheModeChoosesTheSessionCategoryAndWhetherMusicMayPlay) {
    const struct {
        int mode;
        bool otherAudio;
        AudioSessionCategory category;
        bool music;
    } modes[] = {
        {TAAudioManager::kAMM_FxOnly, false, AudioSessionCategory::Ambient, false},
        {TAAudioManager::kAMM_FxPlusMusic, true, AudioSessionCategory::SoloAmbient, true},
        {TAAudioManager::kAMM_FxPlusMusicIfNoOtherAudio, false, AudioSessionCategory::SoloAmbient, true},
        {TAAudioManager::kAMM_FxPlusMusicIfNoOtherAudio, true, AudioSessionCategory::Ambient, false},
        {TAAudioManager::kAMM_MediaPlayback, true, AudioSessionCategory::Playback, true},
        {TAAudioManager::kAMM_PlayAndRecord, false, AudioSessionCategory::PlayAndRecord, true},
        {7, true, AudioSessionCategory::Ambient, false},
    };
    // The rows run in order on one manager and one session, so each row's results follow only from
    // its own flag and mode.
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.mode);
        host::AudioSession::shared().setOtherAudioPlaying(mode.otherAudio);
        manager()->setMode(mode.mode);
        EXPECT_EQ(host::AudioSession::shared().category(), mode.category);
        EXPECT_EQ(manager()->willPlayBackgroundMusic(), mode.music);
    }
}

// The transport commands on the player's own position.
TEST_F(TAAudioManagerTest, PauseKeepsThePositionResumeGoesOnAndStopSilencesResumeTillRewound) {
    manager()->playBackgroundMusic(track, true);
    // A loop flag of true shows on the channel as -1 loops, meaning no limit.
    EXPECT_EQ(music()->numberOfLoops(), -1);
    // Playback must pass 0.1 s before pausing, so the later rewind can be seen as a drop in
    // position.
    ASSERT_TRUE(eventually([this] { return position() > 0.1; }));

    manager()->pauseBackgroundMusic();
    EXPECT_TRUE(music()->paused());
    const double paused = position();
    manager()->resumeBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // The check is greater-or-equal because playback goes on between the resume and the read.
    EXPECT_GE(position(), paused);

    // After a stop, resume does nothing, and the position is kept rather than reset to zero.
    manager()->stopBackgroundMusic();
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    ASSERT_GT(position(), 0.0);

    // Rewind both returns to the start and plays, so the position falls below the paused one.
    manager()->rewindBackgroundMusic();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_LT(position(), paused);

    // The same track asked for again starts over; once through, it is no loop.
    ASSERT_TRUE(eventually([this] { return position() > 0.1; }));
    // A looping track asked for again with loops off takes the loop count 0 on both the channel
    // and its player.
    manager()->playBackgroundMusic(track, false);
    EXPECT_LT(position(), 0.1);
    EXPECT_EQ(music()->numberOfLoops(), 0);
    EXPECT_EQ(music()->audioSourcePlayer()->numberOfLoops(), 0);
}

TEST_F(TAAudioManagerTest, WithOtherMusicPlayingAtStartANewTrackStaysSilentAndTheSameTrackRestarts) {
    host::AudioSession::shared().setOtherAudioPlaying(true);
    // Other audio at start makes the manager decline music, as in the IfNoOtherAudio row of the
    // mode table.
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());

    // The channel still takes the path, so a later request for the same track is recognised as
    // that track.
    manager()->playBackgroundMusic(track, true);
    EXPECT_EQ(music()->audioSourceFilePath(), track);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // Preloading the track the channel already holds restarts it, and this restart plays despite
    // the other audio.
    manager()->preloadBackgroundMusic(track);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    // Effects play all the same.
    TesseraAudio::TABufferManager buffers(manager()->soundEngine());
    const int effect = buffers.bufferForFile(other, true);
    // Any answer below kSoundNotPlayed is a source name and not one of the engine's sentinels.
    EXPECT_LT(manager()->soundEngine()->playSound(effect, 0, 1.0f, 0.0f, 1.0f, false),
              TASoundEngine::kSoundNotPlayed);
}

// A file that cannot be played leaves the channel without a player.
TEST_F(TAAudioManagerTest, AChannelWithoutAPlayerLetsEveryOperationDoNothing) {
    // No file by this name is ever written, so the channel gets no player.
    manager()->playBackgroundMusic(pathOf("gone.mp3"), true);
    ASSERT_EQ(music()->audioSourcePlayer(), nullptr);
    manager()->pauseBackgroundMusic();
    manager()->resumeBackgroundMusic();
    manager()->rewindBackgroundMusic();
    manager()->stopBackgroundMusic();
    // Settings made with no player are kept on the channel, which is why the volume reads back as
    // 0.5.
    music()->setVolume(0.5f);
    music()->setNumberOfLoops(2);
    manager()->setMute(true);
    manager()->setMute(false);
    manager()->setEnabled(false);
    manager()->setEnabled(true);
    manager()->preloadBackgroundMusic(pathOf("gone.mp3"));
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(music()->volume(), 0.5f);

    // The next track plays.
    manager()->playBackgroundMusic(track, false);
    // The first real track creates a player, so the earlier failure leaves nothing behind.
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
}

// Muted, the manager plays no music; the same track asked for again
// restarts, but silent, and unmuting gives the volume back.
TEST_F(TAAudioManagerTest, MutedMusicStaysSilentWhenTheSameTrackRestarts) {
    manager()->preloadBackgroundMusic(track);
    manager()->setMute(true);
    // While muted, the new volume is stored on the channel but the player stays at 0.
    music()->setVolume(0.6f);
    EXPECT_EQ(music()->audioSourcePlayer()->volume(), 0.0f);

    // The same track again restarts it, and the restart keeps the mute's zero volume.
    manager()->playBackgroundMusic(track, true);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(music()->audioSourcePlayer()->volume(), 0.0f);
    manager()->resumeBackgroundMusic();

    manager()->setMute(false);
    // Unmuting hands the stored 0.6 to the player, and the engine's master gain is back at 1.
    EXPECT_FLOAT_EQ(music()->audioSourcePlayer()->volume(), 0.6f);
    EXPECT_FLOAT_EQ(manager()->soundEngine()->masterGain(), 1.0f);
}

// An interruption takes the session and the OpenAL context away. An effect
// played meanwhile fails, and makes the manager take both back; its end
// plays again only the music it cut off.
TEST_F(TAAudioManagerTest, AnInterruptionTakesTheSessionAndContextAndItsEndGivesBackWhatWasPlaying) {
    TesseraAudio::TABufferManager buffers(manager()->soundEngine());
    const int effect = buffers.bufferForFile(other, true);
    TASoundEngine* engine = manager()->soundEngine();
    manager()->playBackgroundMusic(track, true);
    // The session must be active first, so the interruption has something to take away.
    ASSERT_TRUE(manager()->audioSessionSetActive(true));
    int badContexts = 0;
    // Counts the bad-context notifications posted while the effect below is played.
    host::NotificationCenter::defaultCenter().addObserver(this, TesseraAudio::kTAN_BadAlContext,
                                                          [&badContexts] { ++badContexts; });

    host::AudioSession::shared().beginInterruption();
    EXPECT_FALSE(host::AudioSession::shared().isActive());
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());

    // With no current context the play fails with kNoSourceFree, posts the notification once, and
    // brings back both the context and the session, so the next play gets a source.
    EXPECT_EQ(engine->playSound(effect, 0, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kNoSourceFree);
    EXPECT_EQ(badContexts, 1);
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    EXPECT_TRUE(host::AudioSession::shared().isActive());
    EXPECT_LT(engine->playSound(effect, 0, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kSoundNotPlayed);

    // Ending the interruption starts again the music that the interruption stopped.
    host::AudioSession::shared().endInterruption();
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());

    // Music the game had paused stays paused through the next one.
    manager()->pauseBackgroundMusic();
    // This time the game had paused the music, so the end of the interruption leaves it paused but
    // still restores the context.
    host::AudioSession::shared().beginInterruption();
    host::AudioSession::shared().endInterruption();
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_EQ(alcGetCurrentContext(), engine->openALContext());
    host::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(TAAudioManagerTest, ARefusedSessionIsAskedAgainHalfASecondApartTenTimesAtMost) {
    std::vector<double> waits;
    // The sleeper records each wait instead of sleeping, so the retries cost no time.
    host::AudioSession::shared().setSleeper([&waits](double seconds) { waits.push_back(seconds); });
    const struct {
        int refusals;
        size_t waits;
        bool active;
    } cases[] = {{0, 0, true}, {3, 3, true}, {11, 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusals);
        waits.clear();
        // Each case starts from an interruption so that the resume has a session to activate
        // again.
        manager()->audioSessionInterrupted();
        host::AudioSession::shared().refuseActivations(c.refusals);
        manager()->audioSessionResumed();
        EXPECT_EQ(waits, std::vector<double>(c.waits, 0.5));
        EXPECT_EQ(host::AudioSession::shared().isActive(), c.active);
        // The context comes back either way.
        EXPECT_EQ(alcGetCurrentContext(), manager()->soundEngine()->openALContext());
        // Clears the refusal count so the next case and later tests start from a session that
        // accepts.
        host::AudioSession::shared().refuseActivations(0);
    }
}

// The end of a track reaches the listener through the main thread's queue.
TEST_F(TAAudioManagerTest, TheEndOfTheMusicIsToldOnTheMainThread) {
    // A 0.2-second track ends quickly, so the test waits only briefly for the music to finish.
    const std::string shortTrack = writeSound("short.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 0.2);
    std::vector<std::thread::id> told;
    manager()->setBackgroundMusicCompletionListener([&told] { told.push_back(std::this_thread::get_id()); });
    manager()->playBackgroundMusic(shortTrack, false);

    ASSERT_TRUE(eventually([this] { return !manager()->isBackgroundMusicPlaying(); }));
    // The music has stopped, but the listener has not run yet, because its call waits in the main
    // thread's queue.
    EXPECT_TRUE(told.empty());
    // stepUntil lets the queued call run on this thread.
    ASSERT_TRUE(stepUntil([&told] { return !told.empty(); }));
    // Exactly one call, and it ran on the test's own thread.
    EXPECT_EQ(told, std::vector<std::thread::id>({std::this_thread::get_id()}));
}

// Handling the application's events itself, the manager stops the channels
// as the application resigns and plays again, from where they were, what
// was playing.
TEST_F(TAAudioManagerTest, ResigningStopsTheMusicAndBecomingActivePlaysItOnFromWhereItWas) {
    // kAMRBStopPlay with true makes the manager handle the application notifications itself.
    manager()->setResignBehavior(TAAudioManager::kAMRBStopPlay, true);
    manager()->playBackgroundMusic(track, true);
    ASSERT_TRUE(eventually([this] { return position() > 0.1; }));

    host::NotificationCenter::defaultCenter().postNotification(
        host::kApplicationWillResignActiveNotification);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
    EXPECT_TRUE(music()->systemPaused);
    EXPECT_EQ(host::AudioSession::shared().category(), AudioSessionCategory::Ambient);
    // The position the channel saved as the application resigned is where play resumes.
    const double left = music()->systemPauseLocation;
    EXPECT_GT(left, 0.1);

    host::NotificationCenter::defaultCenter().postNotification(host::kApplicationDidBecomeActiveNotification);
    EXPECT_TRUE(manager()->isBackgroundMusicPlaying());
    EXPECT_FALSE(music()->systemPaused);
    // Greater-or-equal because playback goes on from the saved location before the read.
    EXPECT_GE(position(), left);
    EXPECT_EQ(host::AudioSession::shared().category(), AudioSessionCategory::SoloAmbient);

    // Terminating stops the music, and nothing is resumed afterwards.
    host::NotificationCenter::defaultCenter().postNotification(host::kApplicationWillTerminateNotification);
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

TEST_F(TAAudioManagerTest, AFaderTakesTheMusicDownAndPausesItAtTheEnd) {
    manager()->playBackgroundMusic(track, true);
    // A linear fade of the channel's volume from 1 to 0.
    TesseraAudio::TALongAudioSourceFader fader(music(), TesseraAudio::TAFloatInterpolator::kIT_Linear, 1.0f,
                                               0.0f);
    fader.setStopTargetWhenComplete(true);
    // At 0.75 the volume is 1 + 0.75 × (0 − 1) = 0.25.
    fader.modify(0.75f);
    EXPECT_FLOAT_EQ(music()->audioSourcePlayer()->volume(), 0.25f);
    // At the end the volume is 0, and because stopTargetWhenComplete is set the fader pauses the
    // channel rather than stopping it.
    fader.modify(1.0f);
    EXPECT_EQ(music()->audioSourcePlayer()->volume(), 0.0f);
    EXPECT_TRUE(music()->paused());
    EXPECT_FALSE(manager()->isBackgroundMusicPlaying());
}

// The same fixture under its own name; its test ends and restarts the shared manager.
class TAAudioManagerThreadedTest : public TAAudioManagerTest {};

// The manager made off the main thread, once, in the mode asked for.
TEST_F(TAAudioManagerThreadedTest, AnAsynchronousStartMakesTheManagerOnceInItsMode) {
    // Ends the fixture's manager so the asynchronous start has to make a new one.
    TAAudioManager::end();
    std::atomic<int> made{0};
    host::NotificationCenter::defaultCenter().addObserver(&made, TesseraAudio::kTAN_AudioManagerInitialised,
                                                          [&made] { ++made; });
    TAAudioManager::initAsynchronously(TAAudioManager::kAMM_FxOnly);
    // The second request comes while the first may still be running, and it must not make a second
    // manager or change the mode.
    TAAudioManager::initAsynchronously(TAAudioManager::kAMM_FxPlusMusic);
    ASSERT_TRUE(eventually(
        [] { return TAAudioManager::sharedManagerState() == TAAudioManager::kAMStateInitialised; }));

    // FxOnly, the first mode asked for, is the one in force, so no music will play.
    EXPECT_FALSE(manager()->willPlayBackgroundMusic());
    EXPECT_EQ(made.load(), 1);
    host::NotificationCenter::defaultCenter().removeObserver(&made);
    TAAudioManager::end();
    // Leaves the shared manager configured in the IfNoOtherAudio mode for whatever runs next.
    TAAudioManager::configure(TAAudioManager::kAMM_FxPlusMusicIfNoOtherAudio);
}

}  // namespace
