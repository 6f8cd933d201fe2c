#pragma once

#include <AL/alc.h>

#include <memory>
#include <string>

#include "host/audio/MusicPlayer.h"
#include "tessera/audio/ios/TAAudioInterruptProtocol.h"

namespace TesseraAudio {

class TALongAudioSource;

// Told what becomes of a channel; both messages are optional.
class TALongAudioSourceDelegate {
public:
    virtual void taAudioSourceDidFinishPlaying(TALongAudioSource*) {}
    virtual void taAudioSourceFileDidChange(TALongAudioSource*) {}

protected:
    ~TALongAudioSourceDelegate() = default;
};

// A channel of long audio, music above all: one file at a time, played by a
// music player of its own. Its flags follow the last command: playing,
// paused (paused set) or stopped (stopped set); a stopped channel ignores
// resume until it plays or rewinds. A file that cannot be played leaves the
// channel loaded without a player, and every operation then does nothing.
// Main thread.
class TALongAudioSource : public TAAudioInterruptProtocol, private host::MusicPlayerDelegate {
public:
    // The players play on the device; with none, no file plays.
    explicit TALongAudioSource(ALCdevice* outputDevice);
    ~TALongAudioSource() override;

    // The same file again restarts it from its start.
    void load(const std::string& filePath);
    // Only while enabled.
    void play();
    void stop();
    void pause();
    // Back to the start, playing.
    void rewind();
    // Goes on from where it paused; nothing once stopped.
    void resume();
    bool isPlaying() const;

    float volume() const { return _volume; }
    // Reaches the player once loaded and not muted.
    void setVolume(float volume);
    bool mute() const override { return _mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return _enabled; }
    // Turning it off pauses it at its start, silent.
    void setEnabled(bool enabled) override;
    // -1 repeats for ever, 0 plays once.
    int numberOfLoops() const { return _numberOfLoops; }
    void setNumberOfLoops(int loops);
    bool backgroundMusic() const { return _backgroundMusic; }
    void setBackgroundMusic(bool backgroundMusic) { _backgroundMusic = backgroundMusic; }
    TALongAudioSourceDelegate* delegate() const { return _delegate; }
    // Not kept.
    void setDelegate(TALongAudioSourceDelegate* delegate) { _delegate = delegate; }
    bool paused() const { return _paused; }
    host::MusicPlayer* audioSourcePlayer() const { return _player.get(); }
    const std::string& audioSourceFilePath() const { return _filePath; }

    // Whether it was playing when the application resigned, and where.
    bool systemPaused = false;
    double systemPauseLocation = 0.0;

private:
    enum State { kLAS_Init = 0, kLAS_Loaded = 1 };

    void makePlayer();

    void musicPlayerDidFinishPlaying(host::MusicPlayer& player) override;
    void musicPlayerBeginInterruption(host::MusicPlayer& player, bool wasPlaying) override;
    void musicPlayerEndInterruption(host::MusicPlayer& player) override;

    ALCdevice* const _outputDevice;
    std::unique_ptr<host::MusicPlayer> _player;
    std::string _filePath;
    int _numberOfLoops = 0;
    float _volume = 1.0f;
    TALongAudioSourceDelegate* _delegate = nullptr;
    bool _mute = false;
    bool _enabled = true;
    bool _backgroundMusic = false;
    bool _paused = false;
    bool _stopped = false;
    bool _playingWhenInterrupted = false;
    State _state = kLAS_Init;
};

}  // namespace TesseraAudio
