/*
 * Puts one engine object in front of the audio stack. getInstance returns an engine installed
 * through setInstance if there is one, otherwise a shared one it creates on first use. Every
 * method reaches the audio manager, its sound engine and a buffer manager through stack(), which
 * builds them on the first call and registers end to run at exit. File names pass through the file
 * utilities first; effects all play in source group 0, and a buffer id of -1 means the file could
 * not be loaded.
 */
#include "tessera/audio/ios/SimpleAudioEngine.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "tessera/audio/ios/TAAudioManager.h"
#include "tessera/audio/ios/TABufferManager.h"
#include "tessera/audio/ios/TASoundEngine.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"

namespace TesseraAudio {

namespace {

constexpr int kEffectsSourceGroup = 0;

// An engine given to setInstance wins over the shared one and is never deleted here; end deletes
// only the shared one.
SimpleAudioEngine* s_installedEngine = nullptr;
SimpleAudioEngine* s_sharedEngine = nullptr;

// The engine getInstance makes; its constructor is the class's own.
class SharedAudioEngine : public SimpleAudioEngine {};

float clampedVolume(float volume) {
    if (std::isnan(volume) || volume >= 1.0f) {
        return 1.0f;
    }
    return volume <= 0.0f ? 0.0f : volume;
}

// The file's full path from the file utilities; a name the resources lack
// comes back as it is, and is reported.
std::string resolved(const char* filePath) {
    // A null path is treated as an empty name.
    const std::string name = filePath == nullptr ? "" : filePath;
    tessera::FileUtils* files = tessera::FileUtils::getInstance();
    if (!files->isFileFound(name)) {
        tessera::log("SimpleAudioEngine: cannot load \"%s\": no such file among the resources", name.c_str());
    }
    return files->fullPathForFilename(name);
}

// std::atexit takes a plain function, so end is wrapped here.
void endAtExit() {
    SimpleAudioEngine::end();
}

}  // namespace

struct SimpleAudioEngine::Stack {
    // Members are initialised in declaration order, and this depends on it: the sound engine comes
    // from the manager, and the buffer manager is built on that sound engine.
    Stack()
        : manager(TAAudioManager::sharedManager()),
          soundEngine(manager->soundEngine()),
          bufferManager(std::make_unique<TABufferManager>(soundEngine)) {}

    ~Stack() {
        // The buffer manager goes first, while the manager that supplied its sound engine still
        // exists; only then is the manager ended.
        bufferManager.reset();
        TAAudioManager::end();
    }

    TAAudioManager* const manager;
    TASoundEngine* const soundEngine;
    std::unique_ptr<TABufferManager> bufferManager;
    bool mute = false;
    bool enabled = true;
};

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (s_installedEngine != nullptr) {
        return s_installedEngine;
    }
    if (s_sharedEngine == nullptr) {
        s_sharedEngine = new SharedAudioEngine();
    }
    return s_sharedEngine;
}

void SimpleAudioEngine::setInstance(SimpleAudioEngine* engine) {
    s_installedEngine = engine;
}

void SimpleAudioEngine::end() {
    // After this, getInstance makes a fresh engine, whose stack is built again on first use.
    delete s_sharedEngine;
    s_sharedEngine = nullptr;
}

SimpleAudioEngine::SimpleAudioEngine() = default;

SimpleAudioEngine::~SimpleAudioEngine() = default;

SimpleAudioEngine::Stack& SimpleAudioEngine::stack() {
    if (_stack == nullptr) {
        // At exit the output is closed, the music threads stop and a wave
        // file being written gets its length.
        static const bool endsAtExit = std::atexit(endAtExit) == 0;
        (void)endsAtExit;
        _stack = std::make_unique<Stack>();
    }
    return *_stack;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    const std::string path = resolved(filePath);
    stack().manager->preloadBackgroundMusic(path);
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    const std::string path = resolved(filePath);
    stack().manager->playBackgroundMusic(path, loop);
}

// The flag is ignored; stopping always goes through the manager the same way.
void SimpleAudioEngine::stopBackgroundMusic(bool) {
    stack().manager->stopBackgroundMusic();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    stack().manager->pauseBackgroundMusic();
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    stack().manager->resumeBackgroundMusic();
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    stack().manager->rewindBackgroundMusic();
}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return stack().manager->willPlayBackgroundMusic();
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return stack().manager->isBackgroundMusicPlaying();
}

float SimpleAudioEngine::getBackgroundMusicVolume() {
    return stack().manager->backgroundMusic()->volume();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    stack().manager->backgroundMusic()->setVolume(clampedVolume(volume));
}

float SimpleAudioEngine::getEffectsVolume() {
    return stack().soundEngine->masterGain();
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    stack().soundEngine->setMasterGain(clampedVolume(volume));
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                           float gain) {
    const std::string path = resolved(filePath);
    Stack& audio = stack();
    const int soundId = audio.bufferManager->bufferForFile(path, true);
    // -1 from the buffer manager means the file could not be loaded, so no sound starts.
    if (soundId == -1) {
        return kEffectNotPlayed;
    }
    return audio.soundEngine->playSound(soundId, kEffectsSourceGroup, pitch, pan, gain, loop);
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    stack().soundEngine->pauseSound(soundId);
}

void SimpleAudioEngine::pauseAllEffects() {
    stack().soundEngine->pauseAllSounds();
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    stack().soundEngine->resumeSound(soundId);
}

void SimpleAudioEngine::resumeAllEffects() {
    stack().soundEngine->resumeAllSounds();
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    stack().soundEngine->stopSound(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    stack().soundEngine->stopAllSounds();
}

void SimpleAudioEngine::preloadEffect(const char* filePath) {
    const std::string path = resolved(filePath);
    stack().bufferManager->bufferForFile(path, true);
}

void SimpleAudioEngine::unloadEffect(const char* filePath) {
    const std::string path = resolved(filePath);
    stack().bufferManager->releaseBufferForFile(path);
}

bool SimpleAudioEngine::mute() {
    return stack().mute;
}

void SimpleAudioEngine::setMute(bool muted) {
    Stack& audio = stack();
    // Only a change reaches the manager; setting the same state again does nothing.
    if (muted != audio.mute) {
        audio.mute = muted;
        audio.manager->setMute(muted);
    }
}

bool SimpleAudioEngine::enabled() {
    return stack().enabled;
}

void SimpleAudioEngine::setEnabled(bool enabled) {
    Stack& audio = stack();
    if (enabled != audio.enabled) {
        audio.enabled = enabled;
        audio.manager->setEnabled(enabled);
    }
}

TASoundSource* SimpleAudioEngine::soundSourceForFile(const char* filePath) {
    const std::string path = resolved(filePath);
    Stack& audio = stack();
    const int soundId = audio.bufferManager->bufferForFile(path, true);
    // Null when the file could not be buffered.
    if (soundId == -1) {
        return nullptr;
    }
    return audio.soundEngine->soundSourceForSound(soundId, kEffectsSourceGroup);
}

}  // namespace TesseraAudio
