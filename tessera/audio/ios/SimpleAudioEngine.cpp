#include "tessera/audio/ios/SimpleAudioEngine.h"

#include <cmath>

#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"

namespace TesseraAudio {

namespace {

SimpleAudioEngine* s_installedEngine = nullptr;

float clampedVolume(float volume) {
    if (std::isnan(volume) || volume >= 1.0f) {
        return 1.0f;
    }
    return volume <= 0.0f ? 0.0f : volume;
}

// Silent as it is, the engine still looks its files up, so that a run
// reports a sound the resources lack.
void reportIfMissing(const char* filePath) {
    if (filePath == nullptr || !tessera::FileUtils::getInstance()->isFileFound(filePath)) {
        tessera::log("SimpleAudioEngine: cannot load \"%s\": no such file among the resources",
                     filePath == nullptr ? "" : filePath);
    }
}

// The engine getInstance makes; its constructor is the class's own.
class SharedAudioEngine : public SimpleAudioEngine {};

}  // namespace

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    if (s_installedEngine != nullptr) {
        return s_installedEngine;
    }
    static SharedAudioEngine* shared = new SharedAudioEngine();
    return shared;
}

void SimpleAudioEngine::setInstance(SimpleAudioEngine* engine) {
    s_installedEngine = engine;
}

void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    reportIfMissing(filePath);
}

void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool) {
    reportIfMissing(filePath);
}

void SimpleAudioEngine::stopBackgroundMusic(bool) {}

void SimpleAudioEngine::pauseBackgroundMusic() {}

void SimpleAudioEngine::resumeBackgroundMusic() {}

void SimpleAudioEngine::rewindBackgroundMusic() {}

bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return false;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return false;
}

float SimpleAudioEngine::getBackgroundMusicVolume() {
    return _backgroundMusicVolume;
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    _backgroundMusicVolume = clampedVolume(volume);
}

float SimpleAudioEngine::getEffectsVolume() {
    return _effectsVolume;
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    _effectsVolume = clampedVolume(volume);
}

unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool, float, float, float) {
    reportIfMissing(filePath);
    return kEffectNotPlayed;
}

void SimpleAudioEngine::pauseEffect(unsigned int) {}

void SimpleAudioEngine::pauseAllEffects() {}

void SimpleAudioEngine::resumeEffect(unsigned int) {}

void SimpleAudioEngine::resumeAllEffects() {}

void SimpleAudioEngine::stopEffect(unsigned int) {}

void SimpleAudioEngine::stopAllEffects() {}

void SimpleAudioEngine::preloadEffect(const char* filePath) {
    reportIfMissing(filePath);
}

void SimpleAudioEngine::unloadEffect(const char*) {}

}  // namespace TesseraAudio
