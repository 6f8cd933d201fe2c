#pragma once

#include <string>
#include <vector>

#include "tessera/audio/ios/SimpleAudioEngine.h"

namespace testing_support {

// Stands in for the audio engine while it lives: notes every call in
// `calls` ("playEffect b.aif", "playBackgroundMusic town.mp3 loop",
// "stopBackgroundMusic", "setBackgroundMusicVolume 0.5", ...), keeps the
// volumes it is given, and logs a file that the resources do not hold as the
// engine logs a missing resource.
class RecordingAudioEngine : public TesseraAudio::SimpleAudioEngine {
public:
    RecordingAudioEngine();
    ~RecordingAudioEngine() override;
    RecordingAudioEngine(const RecordingAudioEngine&) = delete;
    RecordingAudioEngine& operator=(const RecordingAudioEngine&) = delete;

    void preloadBackgroundMusic(const char* filePath) override;
    void playBackgroundMusic(const char* filePath, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    float getBackgroundMusicVolume() override { return musicVolume; }
    void setBackgroundMusicVolume(float volume) override;
    unsigned int playEffect(const char* filePath, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void preloadEffect(const char* filePath) override;
    void unloadEffect(const char* filePath) override;

    // The calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    std::vector<std::string> calls;
    float musicVolume = 1.0f;

private:
    void note(const std::string& call);
    void checkResource(const char* filePath);
};

}  // namespace testing_support
