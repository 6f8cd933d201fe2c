/*
 * Sets up and tears down the real audio stack for each test. SetUp chooses OpenAL Soft's null
 * output unless the environment already chose a driver, makes an empty folder for this test,
 * points TESSERA_RESOURCES at it and destroys the file utilities instance. Tests write tones there
 * with writeSound, reach the manager through manager() and wait for player news with stepUntil.
 * TearDown ends the engine and manager first, then puts the session, the file utilities and the
 * environment back, and removes the folder.
 */
#include "support/audio/AudioStackFixture.h"

#include <unistd.h>

#include <filesystem>

#include "host/audio/AudioSession.h"
#include "support/audio/SoundFixtures.h"
#include "tessera/audio/ios/SimpleAudioEngine.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/foundation/FileUtils.h"

namespace testing_support {

void AudioStackFixture::SetUp() {
    EngineFixture::SetUp();
    // Must run before any OpenAL call, which manager() may make later in the test.
    useNullSoundOutputUnlessChosen();
    // The process id and the test name keep other runs and other tests out of this folder.
    _folder = ::testing::TempDir() + "audio-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(_folder);
    std::filesystem::create_directories(_folder);
    _resources = std::make_unique<ScopedEnvironment>("TESSERA_RESOURCES", _folder.c_str());
    // Destroys the file utilities instance so that none made before TESSERA_RESOURCES changed
    // carries into the test.
    tessera::FileUtils::destroyInstance();
}

void AudioStackFixture::TearDown() {
    TesseraAudio::SimpleAudioEngine::end();
    TesseraAudio::TAAudioManager::end();
    host::AudioSession& session = host::AudioSession::shared();
    session.setOtherAudioPlaying(false);
    session.refuseActivations(0);
    session.setSleeper(nullptr);
    tessera::FileUtils::destroyInstance();
    // Restores the resource variable before the folder it named is deleted.
    _resources.reset();
    std::filesystem::remove_all(_folder);
    EngineFixture::TearDown();
}

TesseraAudio::TAAudioManager* AudioStackFixture::manager() {
    TesseraAudio::TAAudioManager* made = TesseraAudio::TAAudioManager::sharedManager();
    EXPECT_TRUE(made->soundEngine()->functioning()) << "OpenAL Soft opened no device";
    return made;
}

std::string AudioStackFixture::writeSound(const std::string& name, int format, int channels, int sampleRate,
                                          double seconds) {
    return writeTone(pathOf(name), format, channels, sampleRate, seconds);
}

bool AudioStackFixture::stepUntil(const std::function<bool()>& condition) {
    // Each try steps the director once so that scheduled work runs on this thread before the
    // check. eventually sleeps 5 ms between tries and gives up after its default 30 seconds.
    return eventually([this, &condition] {
        step();
        return condition();
    });
}

}  // namespace testing_support
