#pragma once

#include <AL/al.h>

#include "tessera/audio/ios/TAAudioInterruptProtocol.h"
#include "tessera/audio/ios/TAAudioTransportProtocol.h"

namespace TesseraAudio {

class TASoundEngine;

// One source of the engine kept for the caller: plays skip it while the
// handle lives, and it is given back when the handle goes. Made by the
// engine (soundSourceForSound), which must outlive it.
class TASoundSource : public TAAudioInterruptProtocol, public TAAudioTransportProtocol {
public:
    TASoundSource(ALuint sourceId, int sourceIndex, TASoundEngine* soundEngine);
    ~TASoundSource() override;

    float pitch();
    void setPitch(float pitch);
    // While muted, the gain unmuting restores.
    float gain();
    void setGain(float gain);
    float pan();
    void setPan(float pan);
    bool looping();
    void setLooping(bool looping);
    bool isPlaying();

    // Turned off, a handle does not play.
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    int soundId() const { return _soundId; }
    // Attaches the sound's buffer to the source.
    void setSoundId(int soundId);
    float durationInSeconds();

    bool mute() const override { return _mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return _enabled; }
    // Turning it off stops it.
    void setEnabled(bool enabled) override;

    // The last OpenAL error the handle read.
    ALenum lastError() const { return _lastError; }
    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }
    // The engine's record of what it attached.
    void storeSoundId(int soundId) { _soundId = soundId; }

private:
    bool readError();

    ALenum _lastError = AL_NO_ERROR;
    const ALuint _sourceId;
    const int _sourceIndex;
    TASoundEngine* const _engine;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool _enabled = true;
    bool _mute = false;
};

}  // namespace TesseraAudio
