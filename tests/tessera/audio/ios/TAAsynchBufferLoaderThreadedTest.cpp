/*
 * Exercises TASoundEngine's asynchronous buffer loading from the loader's thread while the main
 * thread keeps playing buffer 0 and querying buffers 70 and 100. Completion arrives as a
 * kTAN_AsynchLoadComplete notification, counted in an atomic. The main loop polls until the count
 * moves or a 60 second deadline passes. Afterwards there must be exactly one completion and full
 * progress, with all four half-second buffers loaded.
 */
#include "tessera/audio/ios/TAAsynchBufferLoader.h"

#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "host/app/NotificationCenter.h"
#include "support/audio/SoundFixtures.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TABufferLoadRequest.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/foundation/AutoreleasePool.h"
#include "tessera/foundation/PoolManager.h"

namespace {

using TesseraAudio::TABufferLoadRequest;
using TesseraAudio::TASoundEngine;

// Four files load on the loader's thread, two of them into ids that make
// the buffer table grow, while the main thread keeps playing and asking
// about the table.
TEST(TAAsynchBufferLoaderThreadedTest, ABatchLoadsBesideTheMainThreadsPlaysAndEndsAtExactlyOne) {
    // Uses a null output device unless another is chosen, so no sound hardware is needed.
    testing_support::useNullSoundOutputUnlessChosen();
    const std::string folder = ::testing::TempDir() + "asynch-loader-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    auto* engine = new TASoundEngine();
    ASSERT_TRUE(engine->functioning()) << "OpenAL Soft opened no device";
    const std::vector<unsigned char> second(2 * 44100, 0);
    // Buffer 0 gets 88200 bytes of mono 16-bit silence at 44.1 kHz, one second, so the main thread
    // has something to play throughout.
    ASSERT_TRUE(engine->loadBufferFromData(0, second.data(), AL_FORMAT_MONO16, 2 * 44100, 44100));

    std::atomic<int> completions{0};
    // The counter's address is the observer key, and the same key removes it at the end.
    host::NotificationCenter::defaultCenter().addObserver(&completions, TesseraAudio::kTAN_AsynchLoadComplete,
                                                          [&completions] { ++completions; });
    std::vector<float> progress;
    std::vector<TABufferLoadRequest*> requests;
    for (int soundId : {1, 2, 70, 100}) {
        const std::string path = testing_support::writeTone(folder + "/" + std::to_string(soundId) + ".wav",
                                                            SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 22050, 0.5);
        requests.push_back(TABufferLoadRequest::create(soundId, path));
    }
    engine->loadBuffersAsynchronously(requests);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (completions.load() == 0 && std::chrono::steady_clock::now() < deadline) {
        engine->playSound(0, 0, 1.0f, 0.0f, 1.0f, false);
        engine->validateBufferId(100);
        engine->bufferDurationInSeconds(70);
        const float now = engine->asynchLoadProgress();
        // Only progress values that differ from the last one are recorded.
        if (progress.empty() || progress.back() != now) {
            progress.push_back(now);
        }
    }

    EXPECT_EQ(completions.load(), 1);
    EXPECT_EQ(engine->asynchLoadProgress(), 1.0f);
    for (float step : progress) {
        // With four requests, progress moves only in quarters, so each value times 4 is a whole
        // number.
        EXPECT_NEAR(step * 4.0f, std::round(step * 4.0f), 1e-5f) << step;
    }
    // After growing to hold id 100 the table holds 112 buffers.
    EXPECT_EQ(engine->bufferTotal(), 112);
    for (int soundId : {1, 2, 70, 100}) {
        EXPECT_TRUE(engine->validateBufferId(soundId)) << soundId;
        EXPECT_FLOAT_EQ(engine->bufferDurationInSeconds(soundId), 0.5f) << soundId;
    }
    // The observer is removed before completions goes out of scope, so no later notification can
    // reach the dead counter.
    host::NotificationCenter::defaultCenter().removeObserver(&completions);
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();
    engine->release();
    std::filesystem::remove_all(folder);
}

}  // namespace
