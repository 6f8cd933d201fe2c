#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/audio/AudioSession.h"
#include "tessera/audio/ios/TAAudioInterruptProtocol.h"
#include "tessera/audio/ios/TALongAudioSource.h"

namespace TesseraAudio {

class TASoundEngine;

// The owner of the audio: the effects engine, two long-audio channels (0
// for the music), the audio session's category by mode, mute and enable for
// all of them, and the session's interruptions. One, made on first use.
// Main thread, but for the one creation an asynchronous start makes.
class TAAudioManager : public TAAudioInterruptProtocol,
                       public TALongAudioSourceDelegate,
                       private host::AudioSession::Delegate {
public:
    // Modes: what the game's sound is beside other applications' sound. A
    // mode above 4 counts as kAMM_FxPlusMusicIfNoOtherAudio.
    enum Mode {
        kAMM_FxOnly = 0,
        kAMM_FxPlusMusic = 1,
        kAMM_FxPlusMusicIfNoOtherAudio = 2,
        kAMM_MediaPlayback = 3,
        kAMM_PlayAndRecord = 4,
    };
    // What resigning does to the channels, when the manager handles it.
    enum ResignBehavior { kAMRBDoNothing = 0, kAMRBStopPlay = 1, kAMRBStop = 2 };
    enum InitialisationState { kAMStateUninitialised = 0, kAMStateInitialising = 1, kAMStateInitialised = 2 };
    static constexpr int kMusicChannel = 0;
    static constexpr int kChannelCount = 2;

    // Made at the first call, in the configured mode (2 unless configured),
    // posting "kTAN_AudioManagerInitialised".
    static TAAudioManager* sharedManager();
    static int sharedManagerState();
    // The mode of the manager yet to be made.
    static void configure(int mode);
    // Makes the manager on a thread of its own.
    static void initAsynchronously(int mode);
    // Ends the manager and everything it owns; the next call makes another.
    static void end();

    ~TAAudioManager() override;

    void setMode(int mode);
    bool audioSessionSetActive(bool active);
    bool audioSessionSetCategory(host::AudioSessionCategory category);
    bool isOtherAudioPlaying() const;
    bool isDeviceMuted() const;

    TASoundEngine* soundEngine() const { return _soundEngine; }
    TALongAudioSource* backgroundMusic() const { return _backgroundMusic; }
    bool willPlayBackgroundMusic() const { return _willPlayBackgroundMusic; }

    // Null outside 0 and 1.
    TALongAudioSource* audioSourceForChannel(int index) const;
    TALongAudioSource* audioSourceLoad(const std::string& filePath, int index);

    void preloadBackgroundMusic(const std::string& filePath);
    // Plays only when music may play and the manager is not muted.
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void rewindBackgroundMusic();
    // Goes on with paused music, when music may play and the manager is not muted.
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;

    bool mute() const override { return _mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return _enabled; }
    void setEnabled(bool enabled) override;

    // Called when the music plays to its end.
    void setBackgroundMusicCompletionListener(std::function<void()> listener);
    void taAudioSourceDidFinishPlaying(TALongAudioSource* source) override;

    // With autoHandle, the manager follows the application's resign,
    // become-active and terminate notifications itself.
    void setResignBehavior(int behavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void audioSessionInterrupted();
    void audioSessionResumed();
    // An effect failed with no context: take the session and the context back.
    void badAlContextHandler();

private:
    explicit TAAudioManager(int mode);

    void beginInterruption() override { audioSessionInterrupted(); }
    void endInterruption() override { audioSessionResumed(); }
    void observeApplicationEvents();

    TASoundEngine* _soundEngine = nullptr;
    TALongAudioSource* _backgroundMusic = nullptr;
    std::vector<TALongAudioSource*> _audioSourceChannels;
    int _mode;
    std::function<void()> _backgroundMusicCompletionListener;
    bool _willPlayBackgroundMusic = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool _enabled = true;
    bool _isObservingAppEvents = false;
    int _resignBehavior = kAMRBDoNothing;
};

}  // namespace TesseraAudio
