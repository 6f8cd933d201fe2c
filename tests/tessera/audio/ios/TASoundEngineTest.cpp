/*
 * Tests the OpenAL sound engine directly on OpenAL Soft's null output. Each test builds a fresh
 * engine in SetUp and writes any sound files it needs into a temporary folder named after the
 * process. TearDown clears the current autorelease pool before releasing the engine, so the pooled
 * source handles go first. Sounds come either from silent raw bytes loaded under a sound id or
 * from tone files that libsndfile writes, and they play through playSound, which answers with an
 * OpenAL source name or with one of two sentinels. The checks read both the engine's accessors and
 * OpenAL itself, so they see what the sources and the listener really hold.
 */
#include "tessera/audio/ios/TASoundEngine.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/audio/SoundFixtures.h"
#include "tessera/audio/ios/TABufferManager.h"
#include "tessera/audio/ios/TASoundSource.h"
#include "tessera/foundation/AutoreleasePool.h"
#include "tessera/foundation/PoolManager.h"

namespace {

using TesseraAudio::TABufferManager;
using TesseraAudio::TASoundEngine;
using TesseraAudio::TASoundSource;

// The engine on OpenAL Soft's null output; no test runs on an engine that
// does not function.
class TASoundEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Uses the null output unless another output was chosen, so the tests need no sound
        // device.
        testing_support::useNullSoundOutputUnlessChosen();
        // Clears anything left in the folder by an earlier run with the same process id.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        engine = new TASoundEngine();
        ASSERT_TRUE(engine->functioning()) << "OpenAL Soft opened no device";
        // Every source must exist, since the allocation tests count on all kMaxSources of them, 32
        // by the round-robin test.
        ASSERT_EQ(engine->sourceTotal(), TASoundEngine::kMaxSources);
    }

    void TearDown() override {
        tessera::PoolManager::getInstance()->getCurrentPool()->clear();
        engine->release();
        std::filesystem::remove_all(folder);
    }

    // A second of mono 16-bit silence at 44.1 kHz into the id.
    bool loadSecond(int soundId) {
        // 44100 samples of 2 bytes each make one second of mono 16-bit audio.
        const std::vector<unsigned char> silence(2 * 44100, 0);
        return engine->loadBufferFromData(soundId, silence.data(), AL_FORMAT_MONO16,
                                          static_cast<ALsizei>(silence.size()), 44100);
    }

    ALuint playLooping(int soundId, int group = 0) {
        return engine->playSound(soundId, group, 1.0f, 0.0f, 1.0f, true);
    }

    // The OpenAL names of the sources by index, as a fresh engine's first
    // plays take them; the plays are stopped again.
    std::vector<ALuint> sourceNames() {
        std::vector<ALuint> names;
        for (int play = 0; play < TASoundEngine::kMaxSources; ++play) {
            names.push_back(playLooping(0));
        }
        engine->stopAllSounds();
        return names;
    }

    std::string tone(const std::string& name, int format, int channels) {
        // Each tone lasts 0.1 s at 22050 Hz, which the decoder test checks against the buffer's
        // duration.
        return testing_support::writeTone(folder + "/" + name, format, channels, 22050, 0.1);
    }

    // The process id keeps parallel test processes out of each other's folders.
    const std::string folder = ::testing::TempDir() + "sound-engine-" + std::to_string(getpid());
    TASoundEngine* engine = nullptr;
};

TEST_F(TASoundEngineTest, TheBufferTableGrowsBySixteensToHoldAnIdLoadedBeyondIt) {
    const struct {
        int soundId;
        int total;
    } loads[] = {{10, 64}, {63, 64}, {64, 80}, {79, 80}, {96, 112}, {97, 112}};
    for (const auto& load : loads) {
        SCOPED_TRACE(load.soundId);
        ASSERT_TRUE(loadSecond(load.soundId));
        EXPECT_EQ(engine->bufferTotal(), load.total);
        EXPECT_TRUE(engine->validateBufferId(load.soundId));
    }
    // The entries the table grew by are empty until loaded.
    EXPECT_FALSE(engine->validateBufferId(65));
    EXPECT_EQ(engine->playSound(65, 0, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kSoundNotPlayed);
    EXPECT_NE(engine->playSound(96, 0, 1.0f, 0.0f, 1.0f, false), TASoundEngine::kSoundNotPlayed);
}

TEST_F(TASoundEngineTest, ABufferKnowsItsSizeRateAndLengthByFormat) {
    const struct {
        ALenum format;
        int bytes;
    } seconds[] = {{AL_FORMAT_MONO8, 44100},
                   {AL_FORMAT_MONO16, 2 * 44100},
                   {AL_FORMAT_STEREO8, 2 * 44100},
                   {AL_FORMAT_STEREO16, 4 * 44100}};
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.format);
        const std::vector<unsigned char> data(static_cast<size_t>(second.bytes), 0);
        ASSERT_TRUE(engine->loadBufferFromData(3, data.data(), second.format, second.bytes, 44100));
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(3), 1.0f);
        EXPECT_EQ(engine->bufferSizeInBytes(3), second.bytes);
        EXPECT_EQ(engine->bufferFrequencyInHertz(3), 44100);
    }
    // An id with no buffer, or a negative id, answers -1 for every measure.
    EXPECT_EQ(engine->bufferDurationInSeconds(4), -1.0f);
    EXPECT_EQ(engine->bufferSizeInBytes(4), -1);
    EXPECT_EQ(engine->bufferFrequencyInHertz(-1), -1);
    // No bytes: the entry fails.
    EXPECT_FALSE(engine->loadBufferFromData(3, nullptr, AL_FORMAT_MONO16, 0, 44100));
    EXPECT_FALSE(engine->validateBufferId(3));
}

// The file's extension picks the decoder: ".wav" (in any case) or none
// reads the stored bytes, anything else converts to 16 bits.
TEST_F(TASoundEngineTest, AFileLoadsThroughTheDecoderItsExtensionNames) {
    const struct {
        const char* name;
        int format;
        int channels;
        ALenum loadedAs;
    } files[] = {
        {"u8-mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1, AL_FORMAT_MONO8},
        {"u8-stereo.WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 2, AL_FORMAT_STEREO8},
        {"s16-mono", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, AL_FORMAT_MONO16},
        {"s16-stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, AL_FORMAT_STEREO16},
        {"u8-stereo.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_U8, 2, AL_FORMAT_STEREO16},
        {"big-endian.caf", SF_FORMAT_CAF | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, AL_FORMAT_MONO16},
        {"big-endian.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16 | SF_ENDIAN_BIG, 1, 0},
        {"five.aif", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 5, 0},
    };
    // Each file gets its own id, so a failed load cannot be hidden by an earlier success under the
    // same id.
    int soundId = 0;
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = tone(file.name, file.format, file.channels);
        ASSERT_FALSE(path.empty());
        const bool loaded = engine->loadBuffer(soundId, path);
        // The u8 AIFF comes out as STEREO16, converted to 16 bits, while the u8 WAVs keep 8 bits.
        // The big-endian WAV on the stored-bytes path is refused, and five channels have no mono
        // or stereo format to load as.
        EXPECT_EQ(loaded, file.loadedAs != 0);
        EXPECT_EQ(engine->validateBufferId(soundId), loaded);
        if (loaded) {
            EXPECT_NEAR(engine->bufferDurationInSeconds(soundId), 0.1f, 0.001f);
        }
        ++soundId;
    }
}

// With every source playing a looping sound, a 33rd play cuts off the
// oldest: plays take the sources in turn, round and round.
TEST_F(TASoundEngineTest, The33rdLoopingPlayTakesTheSourceOfTheFirst) {
    ASSERT_TRUE(loadSecond(0));
    std::vector<ALuint> ids;
    for (int play = 0; play < TASoundEngine::kMaxSources; ++play) {
        ids.push_back(playLooping(0));
    }
    // Thirty-two plays take thirty-two different sources.
    EXPECT_EQ(std::set<ALuint>(ids.begin(), ids.end()).size(), 32u);

    // All sources are busy with looping sounds, so the 33rd play cuts off the first source and the
    // 34th the second.
    EXPECT_EQ(playLooping(0), ids[0]);
    EXPECT_EQ(playLooping(0), ids[1]);
    // Every source is still playing, the cut-off ones now with the new play.
    for (ALuint id : ids) {
        ALint state = 0;
        alGetSourcei(id, AL_SOURCE_STATE, &state);
        EXPECT_EQ(state, AL_PLAYING) << id;
    }
    // A group that may not interrupt waits for a free source instead.
    engine->setSourceGroupNonInterruptible(0, true);
    // With no free source and no interrupting allowed, the play fails until a source is stopped,
    // and then it takes the stopped one.
    EXPECT_EQ(playLooping(0), TASoundEngine::kNoSourceFree);
    engine->stopSound(ids[5]);
    EXPECT_EQ(playLooping(0), ids[5]);
}

// A source handle locks its source against plays while it lives.
TEST_F(TASoundEngineTest, PlaysSkipTheSourcesThatHandlesHoldAndFailWhenAllAreHeld) {
    ASSERT_TRUE(loadSecond(0));
    // Each handle locks a different source.
    TASoundSource* first = engine->soundSourceForSound(0, 0);
    TASoundSource* second = engine->soundSourceForSound(0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first->sourceId(), second->sourceId());
    // An extra reference keeps the first handle alive after the pool clear below.
    first->retain();

    std::set<ALuint> played;
    // Sixty-four plays cycle through only the 30 unlocked sources and never touch the two held
    // ones.
    for (int play = 0; play < 2 * TASoundEngine::kMaxSources; ++play) {
        played.insert(playLooping(0));
    }
    EXPECT_EQ(played.size(), 30u);
    EXPECT_EQ(played.count(first->sourceId()), 0u);
    EXPECT_EQ(played.count(second->sourceId()), 0u);

    std::vector<TASoundSource*> rest;
    // Takes handles until none is left: 30 more, so all 32 sources are held and plays fail.
    for (TASoundSource* held = engine->soundSourceForSound(0, 0); held != nullptr;
         held = engine->soundSourceForSound(0, 0)) {
        rest.push_back(held);
    }
    EXPECT_EQ(rest.size(), 30u);
    EXPECT_EQ(playLooping(0), TASoundEngine::kNoSourceFree);

    // The handles the pool releases give their sources back.
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();
    const ALuint freed = playLooping(0);
    EXPECT_NE(freed, TASoundEngine::kNoSourceFree);
    EXPECT_NE(freed, first->sourceId());
    // Drops the extra reference taken above.
    first->release();
}

// The listener's gain and the mute as one table of steps: what the master
// gain reads and what the listener really has.
TEST_F(TASoundEngineTest, TheMasterGainIsKeptWhileMutedAndRestoredByUnmuting) {
    const struct {
        const char* step;
        float gain;  // < 0: no change
        int mute;    // -1: no change
        float reads;
        float listener;
    } steps[] = {
        {"at start", -1.0f, -1, 1.0f, 1.0f},       {"half", 0.5f, -1, 0.5f, 0.5f},
        {"muted", -1.0f, 1, 0.5f, 0.0f},           {"muted again", -1.0f, 1, 0.5f, 0.0f},
        {"set while muted", 0.3f, -1, 0.3f, 0.0f}, {"unmuted", -1.0f, 0, 0.3f, 0.3f},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        if (step.gain >= 0.0f) {
            engine->setMasterGain(step.gain);
        }
        if (step.mute >= 0) {
            engine->setMute(step.mute == 1);
        }
        EXPECT_FLOAT_EQ(engine->masterGain(), step.reads);
        ALfloat listener = -1.0f;
        alGetListenerf(AL_GAIN, &listener);
        EXPECT_FLOAT_EQ(listener, step.listener);
    }
}

TEST_F(TASoundEngineTest, APlayThatCannotHappenAnswersWhichSentinelSaysWhy) {
    ASSERT_TRUE(loadSecond(0));
    const struct {
        const char* why;
        int soundId;
        int group;
        ALuint answer;
    } plays[] = {
        {"never loaded", 7, 0, TASoundEngine::kSoundNotPlayed},
        {"outside the table", 500, 0, TASoundEngine::kSoundNotPlayed},
        {"negative", -1, 0, TASoundEngine::kSoundNotPlayed},
        {"no such group", 0, 1, TASoundEngine::kNoSourceFree},
    };
    for (const auto& play : plays) {
        EXPECT_EQ(engine->playSound(play.soundId, play.group, 1.0f, 0.0f, 1.0f, false), play.answer)
            << play.why;
    }

    // A disabled group refuses plays as kSoundNotPlayed, not as kNoSourceFree.
    engine->setSourceGroupEnabled(0, false);
    EXPECT_FALSE(engine->sourceGroupEnabled(0));
    EXPECT_EQ(playLooping(0), TASoundEngine::kSoundNotPlayed);
    engine->setSourceGroupEnabled(0, true);

    const ALuint playing = playLooping(0);
    // Disabling the engine stops what is playing and refuses new plays until it is enabled again.
    engine->setEnabled(false);
    ALint state = 0;
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(playLooping(0), TASoundEngine::kSoundNotPlayed);
    engine->setEnabled(true);
    EXPECT_LT(playLooping(0), TASoundEngine::kSoundNotPlayed);
}

// Groups share out the sources that exist; one that would need more is
// refused and the groups stay as they were.
TEST_F(TASoundEngineTest, SourceGroupsNeedingMoreSourcesThanExistAreRefused) {
    ASSERT_TRUE(loadSecond(0));
    // Records the source names in index order before any groups are defined.
    const std::vector<ALuint> names = sourceNames();
    const int halves[] = {16, 16};
    // Two groups of 16: group 1 owns sources 16 to 31, so its first play takes source 16.
    ASSERT_TRUE(engine->defineSourceGroups(halves, 2));
    EXPECT_EQ(engine->sourceGroupTotal(), 2);
    EXPECT_EQ(playLooping(0, 1), names[16]);

    const int tooMany[] = {30, 3};
    const int negative[] = {4, -1};
    // 30 + 3 = 33 is more than the 32 sources, a negative size is refused, and a single group of
    // 33 is also too large.
    EXPECT_FALSE(engine->defineSourceGroups(tooMany, 2));
    EXPECT_FALSE(engine->defineSourceGroups(negative, 2));
    EXPECT_FALSE(engine->defineSourceGroups(tessera::ValueVector{tessera::Value(33)}));
    EXPECT_EQ(engine->sourceGroupTotal(), 2);
    // The refused definitions left the groups alone, and group 1 goes on to its next source.
    EXPECT_EQ(playLooping(0, 1), names[17]);

    // An entry that is not a number is an empty group.
    ASSERT_TRUE(engine->defineSourceGroups(
        tessera::ValueVector{tessera::Value("many"), tessera::Value(2), tessera::Value(30.0)}));
    EXPECT_EQ(engine->sourceGroupTotal(), 3);
    EXPECT_EQ(playLooping(0, 0), TASoundEngine::kNoSourceFree);
    EXPECT_EQ(playLooping(0, 1), names[0]);
    EXPECT_EQ(playLooping(0, 2), names[2]);
}

// Sound ids by file: a released file's id goes to the next new file, and a
// file that cannot be loaded keeps no id.
TEST_F(TASoundEngineTest, AFreedIdIsReusedAndAFileThatFailsIsTriedAgain) {
    // The buffer manager hands out ids from 0 for each new file, and a file already loaded gets
    // its id back.
    TABufferManager buffers(engine);
    const std::string first = tone("first.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    const std::string second = tone("second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    const std::string third = tone("third.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    EXPECT_EQ(buffers.bufferForFile(first, true), 0);
    EXPECT_EQ(buffers.bufferForFile(second, true), 1);
    EXPECT_EQ(buffers.bufferForFile(first, true), 0);
    // With the flag false, a file not yet loaded gets -1 and is not loaded.
    EXPECT_EQ(buffers.bufferForFile(third, false), -1);

    // Plays sound id 0, the first file, so the release below has a playing source to stop.
    const ALuint playing = playLooping(0);
    // Releasing a file stops the sources that play its buffer, detaches the buffer, and frees the
    // id.
    buffers.releaseBufferForFile(first);
    ALint state = 0;
    ALint attached = -1;
    alGetSourcei(playing, AL_SOURCE_STATE, &state);
    alGetSourcei(playing, AL_BUFFER, &attached);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(attached, 0);
    EXPECT_FALSE(engine->validateBufferId(0));

    // The next new file takes the freed id 0.
    EXPECT_EQ(buffers.bufferForFile(third, true), 0);
    EXPECT_NE(playLooping(0), TASoundEngine::kSoundNotPlayed);
    // A missing file gets -1 and keeps no id, so once it is written it loads under the next new
    // id, 2.
    EXPECT_EQ(buffers.bufferForFile(folder + "/late.wav", true), -1);
    tone("late.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1);
    EXPECT_EQ(buffers.bufferForFile(folder + "/late.wav", true), 2);
    // The released first file is new again and gets id 3.
    EXPECT_EQ(buffers.bufferForFile(first, true), 3);
    std::filesystem::remove(second);
    // Loaded once, a file needs its bytes no more.
    EXPECT_EQ(buffers.bufferForFile(second, true), 1);
}

}  // namespace
