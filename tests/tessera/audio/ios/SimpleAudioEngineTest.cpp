/*
 * Checks SimpleAudioEngine over a real audio stack from AudioStackFixture, using two generated
 * files: a 0.3 s AIFF effect and a 2 s MP3 for music. It covers bringing the audio up through
 * TAAudioManager on first use, clamping volumes, and effect ids with missing files reported. It
 * also covers preloading and unloading, pause, resume, rewind and stop for music, mute and enable,
 * and sound sources made for a file. SetUp checks that the manager's sound engine works before any
 * test runs.
 */
#include "tessera/audio/ios/SimpleAudioEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "support/StdoutCapture.h"
#include "support/audio/AudioStackFixture.h"
#include "tessera/audio/ios/TAAudioManager.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/audio/ios/TASoundSource.h"
#include "tessera/foundation/AutoreleasePool.h"
#include "tessera/foundation/PoolManager.h"

namespace {

using TesseraAudio::SimpleAudioEngine;
using TesseraAudio::TAAudioManager;
using testing_support::StdoutCapture;

class SimpleAudioEngineTest : public testing_support::AudioStackFixture {
protected:
    void SetUp() override {
        AudioStackFixture::SetUp();
        // Writes a mono 16-bit PCM file at 44.1 kHz, 0.3 seconds long.
        writeSound("b.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 44100, 0.3);
        writeSound("town.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1, 44100, 2.0);
        ASSERT_TRUE(manager()->soundEngine()->functioning());
    }

    // Plays once without looping and returns the effect id or kEffectNotPlayed.
    unsigned int play(const char* file) { return engine->playEffect(file, false, 1.0f, 0.0f, 1.0f); }

    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
};

TEST_F(SimpleAudioEngineTest, TheFirstCallOfAnyOperationBringsTheAudioUp) {
    // Ending both singletons returns the manager to uninitialised.
    SimpleAudioEngine::end();
    TAAudioManager::end();
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAAudioManager::kAMStateUninitialised);

    // Any call, here a volume read, brings the manager back up, and the effects volume starts at
    // 1.
    EXPECT_EQ(SimpleAudioEngine::getInstance()->getEffectsVolume(), 1.0f);
    EXPECT_EQ(TAAudioManager::sharedManagerState(), TAAudioManager::kAMStateInitialised);
}

TEST_F(SimpleAudioEngineTest, VolumesAreClampedAndNotANumberCountsAsFull) {
    const struct {
        float given;
        float kept;
    } volumes[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f},
                   {0.0f, 0.0f}, {1.0f, 1.0f},  {0.3f, 0.3f}};
    for (const auto& volume : volumes) {
        SCOPED_TRACE(volume.given);
        engine->setBackgroundMusicVolume(volume.given);
        engine->setEffectsVolume(volume.given);
        EXPECT_FLOAT_EQ(engine->getBackgroundMusicVolume(), volume.kept);
        EXPECT_FLOAT_EQ(engine->getEffectsVolume(), volume.kept);
    }
}

// Effect ids are the sources the effects play on; a missing file is named
// in the log and answered with the sentinel, every time it is asked for.
TEST_F(SimpleAudioEngineTest, EffectsPlayOnSourcesOfTheirOwnAndAMissingOneIsReportedByName) {
    const unsigned int first = play("b.aif");
    const unsigned int second = play("b.aif");
    // Ids fall below kEffectNotPlayed, and two plays of one file get different sources.
    EXPECT_LT(first, SimpleAudioEngine::kEffectNotPlayed);
    EXPECT_LT(second, SimpleAudioEngine::kEffectNotPlayed);
    EXPECT_NE(first, second);

    // The failure is logged on every attempt, not only the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        StdoutCapture capture;
        EXPECT_EQ(play("gone.aif"), SimpleAudioEngine::kEffectNotPlayed);
        EXPECT_EQ(capture.finish(),
                  "tessera: SimpleAudioEngine: cannot load \"gone.aif\": no such file among the resources\n");
    }
    StdoutCapture capture;
    play("b.aif");
    // A file that loads logs nothing.
    EXPECT_EQ(capture.finish(), "");
}

// A preloaded effect is played from its buffer; an unloaded one is read
// from its file again.
TEST_F(SimpleAudioEngineTest, APreloadedEffectIsReadOnceAndAnUnloadedOneAgain) {
    engine->preloadEffect("b.aif");
    const std::string bytes = pathOf("b.aif");
    // With the file moved away, only the preloaded buffer can supply the sound.
    std::filesystem::rename(bytes, bytes + ".away");
    EXPECT_LT(play("b.aif"), SimpleAudioEngine::kEffectNotPlayed);

    engine->unloadEffect("b.aif");
    // Unloading drops the buffer, so this play has to read the missing file and fails.
    EXPECT_EQ(play("b.aif"), SimpleAudioEngine::kEffectNotPlayed);
    std::filesystem::rename(bytes + ".away", bytes);
    // With the file back in place it loads again.
    EXPECT_LT(play("b.aif"), SimpleAudioEngine::kEffectNotPlayed);
}

TEST_F(SimpleAudioEngineTest, MusicPausesResumesAndStaysSilentOnceStoppedWhateverTheFlag) {
    EXPECT_TRUE(engine->willPlayBackgroundMusic());
    engine->playBackgroundMusic("town.mp3", true);
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());
    engine->pauseBackgroundMusic();
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    engine->resumeBackgroundMusic();
    EXPECT_TRUE(engine->isBackgroundMusicPlaying());

    for (bool releaseData : {false, true}) {
        SCOPED_TRACE(releaseData);
        engine->rewindBackgroundMusic();
        EXPECT_TRUE(engine->isBackgroundMusicPlaying());
        // Music stays stopped whether or not its data is released: a later resume does not restart
        // it, and only rewind does.
        engine->stopBackgroundMusic(releaseData);
        engine->resumeBackgroundMusic();
        EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    }
}

TEST_F(SimpleAudioEngineTest, MuteAndEnabledReachTheMusicAndTheEffects) {
    engine->setEffectsVolume(0.5f);
    engine->playBackgroundMusic("town.mp3", true);
    // Muting silences effects through the OpenAL listener gain and music through the player's
    // volume.
    engine->setMute(true);
    EXPECT_TRUE(engine->mute());
    ALfloat listener = -1.0f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_EQ(listener, 0.0f);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer()->volume(), 0.0f);
    engine->setMute(false);
    // Unmuting brings back the effects volume set before muting, 0.5, and the music volume of 1.
    EXPECT_FLOAT_EQ(engine->getEffectsVolume(), 0.5f);
    EXPECT_EQ(manager()->backgroundMusic()->audioSourcePlayer()->volume(), 1.0f);

    engine->setEnabled(false);
    // Disabling stops the music and refuses effects; enabling again lets effects play.
    EXPECT_FALSE(engine->isBackgroundMusicPlaying());
    EXPECT_EQ(play("b.aif"), SimpleAudioEngine::kEffectNotPlayed);
    engine->setEnabled(true);
    EXPECT_LT(play("b.aif"), SimpleAudioEngine::kEffectNotPlayed);
}

TEST_F(SimpleAudioEngineTest, ASoundSourceForAFileHoldsASourceWithTheSoundAttached) {
    TesseraAudio::TASoundSource* source = engine->soundSourceForFile("b.aif");
    ASSERT_NE(source, nullptr);
    // The source holds the file's 0.3 s sound.
    EXPECT_NEAR(source->durationInSeconds(), 0.3f, 0.001f);
    EXPECT_TRUE(source->play());
    // An effect played afterwards gets a different source, so the two don't share one.
    EXPECT_NE(play("b.aif"), source->sourceId());
    EXPECT_EQ(engine->soundSourceForFile("gone.aif"), nullptr);
    // Drains the current autorelease pool so objects autoreleased during the test are released
    // before the fixture's teardown.
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();
}

}  // namespace
