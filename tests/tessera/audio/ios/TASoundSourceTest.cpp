/*
 * Tests the sound source handle that the engine hands out, the group that passes mute and enable
 * on to its members, and the faders, panner and pitch bender that drive a source or the engine.
 * SetUp builds an engine, loads one second of silent mono 16-bit audio as sound 0, and takes a
 * handle on it. TearDown clears the autorelease pool before releasing the engine, so the handle
 * goes first. The checks read both the handle's accessors and OpenAL's own source state, comparing
 * the gain the handle reports with the gain actually applied.
 */
#include "tessera/audio/ios/TASoundSource.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/audio/SoundFixtures.h"
#include "tessera/audio/ios/TAAudioInterruptTargetGroup.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/audio/ios/TASoundEngineFader.h"
#include "tessera/audio/ios/TASoundSourceFader.h"
#include "tessera/audio/ios/TASoundSourcePanner.h"
#include "tessera/audio/ios/TASoundSourcePitchBender.h"
#include "tessera/foundation/AutoreleasePool.h"
#include "tessera/foundation/PoolManager.h"

namespace {

using TesseraAudio::TAFloatInterpolator;
using TesseraAudio::TASoundEngine;
using TesseraAudio::TASoundSource;

class TASoundSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::useNullSoundOutputUnlessChosen();
        engine = new TASoundEngine();
        ASSERT_TRUE(engine->functioning()) << "OpenAL Soft opened no device";
        const std::vector<unsigned char> second(2 * 44100, 0);
        // 2 × 44100 bytes is one second at 44.1 kHz, which is why the handle reports a duration of
        // 1.0.
        ASSERT_TRUE(engine->loadBufferFromData(0, second.data(), AL_FORMAT_MONO16, 2 * 44100, 44100));
        source = engine->soundSourceForSound(0, 0);
        ASSERT_NE(source, nullptr);
    }

    void TearDown() override {
        tessera::PoolManager::getInstance()->getCurrentPool()->clear();
        engine->release();
    }

    TASoundEngine* engine = nullptr;
    TASoundSource* source = nullptr;
};

TEST_F(TASoundSourceTest, AHandleStartsPlainPlaysItsSoundAndKeepsItsGainWhileMuted) {
    EXPECT_EQ(source->soundId(), 0);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    EXPECT_FLOAT_EQ(source->pan(), 0.0f);
    EXPECT_FLOAT_EQ(source->gain(), 1.0f);
    EXPECT_FALSE(source->looping());
    EXPECT_FLOAT_EQ(source->durationInSeconds(), 1.0f);

    source->setLooping(true);
    source->setPan(-0.5f);
    EXPECT_TRUE(source->looping());
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    EXPECT_TRUE(source->play());
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->pause());
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->rewind());

    // While muted, the handle keeps reporting the gain it was given, 0.8 and then 0.4, while
    // OpenAL holds 0. Unmuting applies the last gain, 0.4.
    source->setGain(0.8f);
    source->setMute(true);
    EXPECT_FLOAT_EQ(source->gain(), 0.8f);
    source->setGain(0.4f);
    ALfloat heard = -1.0f;
    alGetSourcef(source->sourceId(), AL_GAIN, &heard);
    EXPECT_EQ(heard, 0.0f);
    source->setMute(false);
    EXPECT_FLOAT_EQ(source->gain(), 0.4f);

    source->play();
    // Disabling stops the source, and a later play fails quietly without raising an OpenAL error.
    source->setEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(source->play());
    EXPECT_EQ(source->lastError(), AL_NO_ERROR);
}

// A group passes its settings on, to a member that joins later too.
TEST_F(TASoundSourceTest, AGroupMutesAndTurnsOffItsMembersAndAMemberJoiningLater) {
    // The group is made with new and is released at the end.
    auto* group = new TesseraAudio::TAAudioInterruptTargetGroup();
    group->addAudioInterruptTarget(source);
    group->setMute(true);
    EXPECT_TRUE(source->mute());

    TASoundSource* later = engine->soundSourceForSound(0, 0);
    group->addAudioInterruptTarget(later);
    EXPECT_TRUE(later->mute());
    group->setEnabled(false);
    EXPECT_FALSE(source->enabled());
    EXPECT_FALSE(later->enabled());

    // A member removed from the group keeps the mute it last had when the group unmutes.
    group->removeAudioInterruptTarget(later);
    group->setMute(false);
    EXPECT_FALSE(source->mute());
    EXPECT_TRUE(later->mute());
    group->release();
}

// The faders drive what OpenAL plays: a source's gain, pan and pitch, and
// the listener's gain; at the end they stop what they drive when asked.
TEST_F(TASoundSourceTest, FadersMoveTheSourceAndTheListenerAndStopThemAtTheEnd) {
    source->setLooping(true);
    source->play();
    TesseraAudio::TASoundSourceFader fadeIn(source, TAFloatInterpolator::kIT_Exponential, 0.0f, 1.0f);
    // Just after 0, the exponential curve stays at its start, so the gain never goes negative and
    // OpenAL never gets an invalid value.
    for (float t : {0.0f, 0.001f, 0.003f, 0.5f}) {
        fadeIn.modify(t);
        EXPECT_GE(source->gain(), 0.0f) << t;
        EXPECT_EQ(source->lastError(), AL_NO_ERROR) << t;
    }
    // At 0.5 the gain is the exponential curve's halfway value, the same as in the interpolator
    // test.
    EXPECT_NEAR(source->gain(), 0.03025f, 1e-5f);

    TesseraAudio::TASoundSourcePanner panner(source, TAFloatInterpolator::kIT_Linear, -1.0f, 1.0f);
    // Linear from -1 to 1 at 0.25 gives -1 + 0.25 × 2 = -0.5.
    panner.modify(0.25f);
    EXPECT_FLOAT_EQ(source->pan(), -0.5f);
    TesseraAudio::TASoundSourcePitchBender bender(source, TAFloatInterpolator::kIT_Linear, 1.0f, 2.0f);
    // When the bend completes, the bender stops the source.
    bender.setStopTargetWhenComplete(true);
    bender.modify(1.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    EXPECT_FALSE(source->isPlaying());

    TesseraAudio::TASoundEngineFader fadeOut(engine, TAFloatInterpolator::kIT_Linear, 1.0f, 0.0f);
    // Linear from 1 to 0 at 0.5 sets the listener's master gain to 0.5.
    fadeOut.modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.5f);
}

}  // namespace
