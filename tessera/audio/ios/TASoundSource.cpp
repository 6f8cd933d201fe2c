/*
 * Wraps one OpenAL source held for a caller, forwarding each property and transport call to OpenAL
 * and recording the error after it. Mute and enable live here, not in OpenAL: muting parks the
 * gain in _preMuteGain and zeroes the source, and a disabled source refuses to play. Attaching a
 * sound and releasing the handle go through the engine.
 */
#include "tessera/audio/ios/TASoundSource.h"

#include <AL/alc.h>

#include "host/app/NotificationCenter.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TASoundEngine.h"

namespace TesseraAudio {

TASoundSource::TASoundSource(ALuint sourceId, int sourceIndex, TASoundEngine* soundEngine)
    : _sourceId(sourceId), _sourceIndex(sourceIndex), _engine(soundEngine) {
    // Seeds the saved gain with the source's current gain, so unmuting before any setGain restores
    // it.
    alGetSourcef(_sourceId, AL_GAIN, &_preMuteGain);
    readError();
}

TASoundSource::~TASoundSource() {
    _engine->soundSourcePreRelease(this);
}

bool TASoundSource::readError() {
    // alGetError also resets OpenAL's error flag, so each call reads it straight after its own AL
    // call.
    _lastError = alGetError();
    return _lastError == AL_NO_ERROR;
}

float TASoundSource::pitch() {
    ALfloat pitch = 0.0f;
    alGetSourcef(_sourceId, AL_PITCH, &pitch);
    readError();
    return pitch;
}

void TASoundSource::setPitch(float pitch) {
    alSourcef(_sourceId, AL_PITCH, pitch);
    readError();
}

float TASoundSource::gain() {
    // While muted, OpenAL holds 0, so the gain to report is the saved one.
    if (_mute) {
        return _preMuteGain;
    }
    ALfloat gain = 0.0f;
    alGetSourcef(_sourceId, AL_GAIN, &gain);
    readError();
    return gain;
}

void TASoundSource::setGain(float gain) {
    // Only stored, which keeps the source silent; setMute(false) applies it.
    if (_mute) {
        _preMuteGain = gain;
        return;
    }
    alSourcef(_sourceId, AL_GAIN, gain);
    readError();
}

float TASoundSource::pan() {
    ALfloat x = 0.0f;
    ALfloat y = 0.0f;
    ALfloat z = 0.0f;
    alGetSource3f(_sourceId, AL_POSITION, &x, &y, &z);
    readError();
    return x;
}

void TASoundSource::setPan(float pan) {
    alSource3f(_sourceId, AL_POSITION, pan, 0.0f, 0.0f);
    readError();
}

bool TASoundSource::looping() {
    ALfloat looping = 0.0f;
    alGetSourcef(_sourceId, AL_LOOPING, &looping);
    readError();
    return static_cast<int>(looping) != 0;
}

void TASoundSource::setLooping(bool looping) {
    alSourcei(_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    readError();
}

bool TASoundSource::isPlaying() {
    ALint state = AL_STOPPED;
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    readError();
    return state == AL_PLAYING;
}

bool TASoundSource::play() {
    if (!_enabled) {
        return false;
    }
    alSourcePlay(_sourceId);
    if (readError()) {
        return true;
    }
    // A failed play with no current context is reported to listeners as a bad context.
    if (alcGetCurrentContext() == nullptr) {
        host::NotificationCenter::defaultCenter().postNotification(kTAN_BadAlContext);
    }
    return false;
}

bool TASoundSource::pause() {
    alSourcePause(_sourceId);
    return readError();
}

bool TASoundSource::stop() {
    alSourceStop(_sourceId);
    return readError();
}

bool TASoundSource::rewind() {
    alSourceRewind(_sourceId);
    return readError();
}

void TASoundSource::setSoundId(int soundId) {
    _engine->soundSourceAttachToBuffer(this, soundId);
}

float TASoundSource::durationInSeconds() {
    return _engine->bufferDurationInSeconds(_soundId);
}

void TASoundSource::setMute(bool muted) {
    if (muted == _mute) {
        return;
    }
    if (muted) {
        // Order matters: gain() must read OpenAL before _mute is set, and setGain(0) must reach
        // OpenAL before _mute would turn it into a stored value.
        _preMuteGain = gain();
        setGain(0.0f);
        _mute = true;
    } else {
        // Cleared first so the setGain below reaches OpenAL instead of only being stored.
        _mute = false;
        setGain(_preMuteGain);
    }
}

void TASoundSource::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    if (!enabled) {
        stop();
    }
}

}  // namespace TesseraAudio
