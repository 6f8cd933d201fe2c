#pragma once

namespace TesseraAudio {

// The game's one way to make sound: one music track at a time and short
// effects, each file named as the file utilities resolve it. One instance,
// made on first use and never destroyed.
//
// The sound engine beneath is not there yet: until it is, nothing is heard,
// `playEffect` answers kEffectNotPlayed and only the volumes are kept.
class SimpleAudioEngine {
public:
    // The effect was not played: its file cannot be loaded or the sound
    // engine is off.
    static constexpr unsigned int kEffectNotPlayed = 0xFEEDBAB;

    static SimpleAudioEngine* getInstance();
    // Puts another engine (not owned) in the place of the one getInstance
    // makes, as tests do to hear what the game plays; null puts it back.
    static void setInstance(SimpleAudioEngine* engine);

    virtual ~SimpleAudioEngine() = default;

    virtual void preloadBackgroundMusic(const char* filePath);
    virtual void playBackgroundMusic(const char* filePath, bool loop);
    // The flag is ignored.
    virtual void stopBackgroundMusic(bool releaseData);
    virtual void pauseBackgroundMusic();
    virtual void resumeBackgroundMusic();
    virtual void rewindBackgroundMusic();
    virtual bool willPlayBackgroundMusic();
    virtual bool isBackgroundMusicPlaying();
    virtual float getBackgroundMusicVolume();
    // Clamped to 0..1; a value that is not a number counts as 1.
    virtual void setBackgroundMusicVolume(float volume);
    virtual float getEffectsVolume();
    // Clamped as the music volume is.
    virtual void setEffectsVolume(float volume);
    // The effect's id, or kEffectNotPlayed.
    virtual unsigned int playEffect(const char* filePath, bool loop, float pitch, float pan, float gain);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

protected:
    SimpleAudioEngine() = default;

private:
    float _backgroundMusicVolume = 1.0f;
    float _effectsVolume = 1.0f;
};

}  // namespace TesseraAudio
