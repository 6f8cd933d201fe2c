#pragma once

#include <memory>

namespace TesseraAudio {

class TAAudioManager;
class TABufferManager;
class TASoundEngine;
class TASoundSource;

// The game's one way to make sound: one music track at a time, through the
// audio manager's music channel, and short effects, through the OpenAL
// effects engine. Every file is named as the file utilities resolve it; a
// name the resources lack is logged. The first call of any operation brings
// the whole audio stack up. One instance, made on first use. Main thread.
class SimpleAudioEngine {
public:
    // What playEffect answers when the effect was not played: the file
    // cannot be loaded, or the engine is off; and when no source was free or
    // OpenAL refused to start one.
    static constexpr unsigned int kEffectNotPlayed = 0xFEEDBAB;
    static constexpr unsigned int kNoSourceFree = 0xFEEDFAC;

    static SimpleAudioEngine* getInstance();
    // Puts another engine (not owned) in the place of the one getInstance
    // makes, as tests do to hear what the game plays; null puts it back.
    static void setInstance(SimpleAudioEngine* engine);
    // Ends the audio stack and the instance getInstance made; the next call
    // makes them again. Also run when the program exits, so that the output
    // is closed cleanly.
    static void end();

    virtual ~SimpleAudioEngine();
    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;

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
    // The OpenAL source the effect plays on, or kEffectNotPlayed or
    // kNoSourceFree. An id is reused once its source plays another effect.
    virtual unsigned int playEffect(const char* filePath, bool loop, float pitch, float pan, float gain);
    virtual void pauseEffect(unsigned int soundId);
    virtual void pauseAllEffects();
    virtual void resumeEffect(unsigned int soundId);
    virtual void resumeAllEffects();
    virtual void stopEffect(unsigned int soundId);
    virtual void stopAllEffects();
    virtual void preloadEffect(const char* filePath);
    virtual void unloadEffect(const char* filePath);

    // Mutes, or turns off, the music and the effects together.
    bool mute();
    void setMute(bool muted);
    bool enabled();
    void setEnabled(bool enabled);
    // A source of group 0 kept for the caller with the file's sound attached;
    // autoreleased. Null when the file cannot be loaded or no source is left.
    TASoundSource* soundSourceForFile(const char* filePath);

protected:
    SimpleAudioEngine();

private:
    // The audio stack under this instance, brought up on first use.
    struct Stack;

    Stack& stack();

    std::unique_ptr<Stack> _stack;
};

}  // namespace TesseraAudio
