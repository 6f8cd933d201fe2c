#include "host/audio/LoopbackMixer.h"

#include <AL/al.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/audio/SoundDevice.h"
#include "host/audio/WaveFileWriter.h"
#include "support/audio/SoundFixtures.h"

namespace {

using host::LoopbackMixer;
using host::SoundPace;
using testing_support::eventually;

constexpr int kRate = LoopbackMixer::kSampleRate;
constexpr int kDither = 2;

class LoopbackMixerThreadedTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        LoopbackMixer::install(nullptr);
        std::filesystem::remove_all(folder);
    }

    // A mixer of that pace installed, writing to the file.
    LoopbackMixer* install(SoundPace pace, const std::string& name) {
        std::string error;
        auto capture = host::WaveFileWriter::create(folder + "/" + name, kRate, &error);
        EXPECT_NE(capture, nullptr) << error;
        auto mixer = LoopbackMixer::create(pace, std::move(capture), &error);
        EXPECT_NE(mixer, nullptr) << error;
        LoopbackMixer* installed = mixer.get();
        LoopbackMixer::install(std::move(mixer));
        return installed;
    }

    std::string readBytes(const std::string& name) const {
        std::ifstream file(folder + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    const std::string folder = ::testing::TempDir() + "loopback-mixer-" + std::to_string(getpid());
};

// Each refresh mixes the samples between the game's previous and current
// time, so N refreshes at any rate are N/rate seconds to the sample.
TEST_F(LoopbackMixerThreadedTest, EachRefreshMixesItsShareOfTheGamesTimeAtAnyFrameRate) {
    for (int refreshesPerSecond : {60, 30, 144, 59}) {
        SCOPED_TRACE(refreshesPerSecond);
        const std::string name = std::to_string(refreshesPerSecond) + ".wav";
        LoopbackMixer* mixer = install(SoundPace::GameClock, name);
        const int refreshes = 3 * refreshesPerSecond + 7;
        for (int refresh = 0; refresh <= refreshes; ++refresh) {
            LoopbackMixer::followGameClock(refresh, refreshesPerSecond);
            ASSERT_EQ(mixer->mixedFrames(), int64_t{refresh} * kRate / refreshesPerSecond) << refresh;
        }
        if (refreshesPerSecond == 60) {
            EXPECT_EQ(mixer->mixedFrames(), int64_t{refreshes} * 735);
        }
        LoopbackMixer::install(nullptr);

        SF_INFO info{};
        SNDFILE* file = sf_open((folder + "/" + name).c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
        EXPECT_EQ(info.frames, int64_t{refreshes} * kRate / refreshesPerSecond);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.samplerate, kRate);
        EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
        sf_close(file);
    }
}

// An effect started after a frame sounds from that frame's sample on, and
// two runs of the same frames write the same bytes.
TEST_F(LoopbackMixerThreadedTest, WhatPlaysOnItsDeviceIsMixedTheSameOnEveryRun) {
    std::vector<short> tone(kRate / 2);
    for (size_t index = 0; index < tone.size(); ++index) {
        tone[index] =
            static_cast<short>(12000 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(index) / kRate));
    }
    for (const char* name : {"first.wav", "second.wav"}) {
        SCOPED_TRACE(name);
        LoopbackMixer* mixer = install(SoundPace::GameClock, name);
        ALCdevice* device = host::openSoundDevice();
        ASSERT_NE(device, nullptr);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(host::openSoundDevice(), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "sound: the mixer plays on one device at a time\n");
        ALCcontext* context = host::createSoundContext(device);
        ASSERT_NE(context, nullptr);
        alcMakeContextCurrent(context);
        ALuint buffer = 0;
        ALuint source = 0;
        alGenBuffers(1, &buffer);
        alGenSources(1, &source);
        alBufferData(buffer, AL_FORMAT_MONO16, tone.data(), static_cast<ALsizei>(tone.size() * sizeof(short)),
                     kRate);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        mixer->mixUntil(10 * 735);
        alSourcePlay(source);
        mixer->mixUntil(60 * 735);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        alDeleteSources(1, &source);
        alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        host::destroySoundContext(context);
        host::closeSoundDevice(device);
        // With its device closed, the mixer goes on in silence.
        mixer->mixUntil(70 * 735);
        LoopbackMixer::install(nullptr);
    }
    const std::string first = readBytes("first.wav");
    ASSERT_EQ(first.size(), 44u + 70u * 735u * 4u);
    EXPECT_EQ(first, readBytes("second.wav"));

    const auto sampleAt = [&first](size_t frame) {
        int16_t left = 0;
        std::memcpy(&left, first.data() + 44 + frame * 4, sizeof left);
        return left;
    };
    const auto loudestIn = [&](size_t from, size_t to) {
        int loudest = 0;
        for (size_t frame = from; frame < to; ++frame) {
            loudest = std::max(loudest, std::abs(static_cast<int>(sampleAt(frame))));
        }
        return loudest;
    };
    // Silence is OpenAL Soft's dither, a step or so.
    EXPECT_LE(loudestIn(0, 10 * 735), kDither);
    EXPECT_GT(loudestIn(10 * 735, 11 * 735), 3000);
    EXPECT_GT(loudestIn(40 * 735, 41 * 735), 3000);
    EXPECT_LE(loudestIn(60 * 735, 70 * 735), kDither);
}

// In a window the mixer's own thread mixes as the real clock goes, never
// ahead of it, and whatever it mixed is in the file when it ends.
TEST_F(LoopbackMixerThreadedTest, InRealTimeItsThreadMixesAsTheClockGoes) {
    const auto created = std::chrono::steady_clock::now();
    LoopbackMixer* mixer = install(SoundPace::RealTime, "window.wav");
    ASSERT_TRUE(eventually([mixer] { return mixer->mixedFrames() >= kRate / 10; }, 60.0));
    const int64_t mixed = mixer->mixedFrames();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - created).count();
    EXPECT_LE(mixed, static_cast<int64_t>(elapsed * kRate) + 1);
    // A stream is fed from the thread before each stretch it mixes.
    int feeds = 0;
    const int stream = mixer->addStream([&feeds] { ++feeds; });
    ASSERT_TRUE(eventually([mixer, mixed] { return mixer->mixedFrames() > mixed + kRate / 10; }, 60.0));
    mixer->removeStream(stream);
    EXPECT_GT(feeds, 0);
    LoopbackMixer::install(nullptr);

    SF_INFO info{};
    SNDFILE* file = sf_open((folder + "/window.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_GT(info.frames, mixed);
    EXPECT_EQ(std::filesystem::file_size(folder + "/window.wav"),
              44u + static_cast<uint64_t>(info.frames) * 4u);
    sf_close(file);
}

// The window's thread mixes while the game opens its device and makes and
// destroys its contexts, each of which sets the device up anew: it used to
// mix a device not yet set up, and crash.
TEST_F(LoopbackMixerThreadedTest, InRealTimeADeviceIsMixedOnlyOnceSetUpAndNotWhileItIsSetUpAnew) {
    LoopbackMixer* mixer = install(SoundPace::RealTime, "window.wav");
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        ALCdevice* device = host::openSoundDevice();
        ASSERT_NE(device, nullptr);
        const int64_t opened = mixer->mixedFrames();
        ASSERT_TRUE(eventually([mixer, opened] { return mixer->mixedFrames() > opened; }, 60.0));
        ALCcontext* effects = host::createSoundContext(device);
        ALCcontext* music = host::createSoundContext(device);
        ASSERT_NE(effects, nullptr);
        ASSERT_NE(music, nullptr);
        const int64_t madeContexts = mixer->mixedFrames();
        ASSERT_TRUE(eventually([mixer, madeContexts] { return mixer->mixedFrames() > madeContexts; }, 60.0));
        host::destroySoundContext(music);
        host::destroySoundContext(effects);
        host::closeSoundDevice(device);
    }
}

}  // namespace
