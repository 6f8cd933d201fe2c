/*
 * Plays sound effects through OpenAL. Construction opens the device and context, makes 64 buffers
 * and as many sources as OpenAL gives (up to 32), and puts every source in one group;
 * defineSourceGroups later splits them into consecutive runs. A sound is loaded into the buffer
 * whose index is its id, under a recursive lock shared with the asynchronous loader threads. A
 * play takes a source from its group by going round the group's entries and skipping locked ones,
 * then binds the buffer to it. Handles from soundSourceForSound lock their source until released,
 * and mute and enable act on the listener gain and on the sources.
 */
#include "tessera/audio/ios/TASoundEngine.h"

#include <atomic>
#include <memory>

#include "host/app/NotificationCenter.h"
#include "host/audio/SoundDevice.h"
#include "host/audio/SoundOutput.h"
#include "host/log/PlatformLog.h"
#include "tessera/audio/ios/OpenALSupport.h"
#include "tessera/audio/ios/TAAsynchBufferLoader.h"
#include "tessera/audio/ios/TAAudioNotifications.h"
#include "tessera/audio/ios/TASoundSource.h"
#include "tessera/audio/ios/TAUtilities.h"

namespace TesseraAudio {

namespace {

constexpr int kInitialBufferTotal = 64;
constexpr int kBufferTableGrowth = 16;
constexpr float kDefaultMixerRate = 44100.0f;
constexpr float kGainProbe = 0.7f;
// Bit 0 of a group entry; the source index sits in the bits above it.
constexpr int kLockBit = 1;

// The mixer rate, once set or first used.
float s_mixerRate = 0.0f;
bool s_mixerRateSet = false;

// Said once a run, however many engines fail to find an output.
std::atomic<bool> s_toldSoundIsOff{false};

// Entry 7, for example, is source 3 with its lock bit set; entry 6 is source 3 unlocked.
int sourceIndexOf(int entry) {
    return entry >> 1;
}

bool isLocked(int entry) {
    return (entry & kLockBit) != 0;
}

}  // namespace

// Takes effect at the next startOpenAL, not on a context already running.
void TASoundEngine::setMixerSampleRate(float rate) {
    s_mixerRate = rate;
    s_mixerRateSet = true;
}

TASoundEngine::TASoundEngine() {
    // Sized before OpenAL starts because generateBuffers writes into these slots; if the start
    // fails the 64 slots stay, with buffer name 0.
    _buffers.resize(kInitialBufferTotal);
    if (!startOpenAL()) {
        _functioning = false;
        return;
    }
    // One group holding every source made, so plays work before any call to defineSourceGroups.
    const int allSources[] = {_sourceTotal};
    setUpSourceGroups(allSources, 1);
    // Set before masterGain so that the gain saved is read from the listener rather than taken
    // from the default.
    _functioning = true;
    _preMuteGain = masterGain();
    _mute = false;
    _enabled = true;
    testGain();
}

TASoundEngine::~TASoundEngine() {
    // Joined first, even when not functioning, so no loader thread is still filling a buffer when
    // the buffers are deleted.
    for (std::thread& loader : _loaderThreads) {
        loader.join();
    }
    if (!_functioning) {
        return;
    }
    stopAllSounds();
    _sourceGroups.clear();
    for (int index = 0; index < _sourceTotal; ++index) {
        // Each source's buffer is detached before the source is deleted; the buffers are deleted
        // after.
        alSourcei(_sources[index].sourceId, AL_BUFFER, 0);
        alDeleteSources(1, &_sources[index].sourceId);
        setLastError(alGetError());
    }
    for (BufferInfo& buffer : _buffers) {
        alDeleteBuffers(1, &buffer.bufferId);
    }
    // Clears the errors that deleting buffers may leave, so closing starts clean.
    alGetError();
    closeOpenAL();
}

bool TASoundEngine::startOpenAL() {
    _context = nullptr;
    // Falls back to 44100 Hz only when no rate was set before the first start.
    if (!s_mixerRateSet) {
        setMixerSampleRate(kDefaultMixerRate);
    }
    setOpenALMixerOutputRate(s_mixerRate);
    ALCdevice* device = host::openSoundDevice();
    if (device != nullptr) {
        _context = host::createSoundContext(device);
        if (_context == nullptr) {
            // A device without a context is closed here, as nothing else keeps it.
            host::closeSoundDevice(device);
        }
    }
    if (_context == nullptr) {
        // exchange returns the old value, so only the first engine in the run to fail logs, and
        // none logs when the host reports output as off.
        if (!host::soundOutputIsOff() && !s_toldSoundIsOff.exchange(true)) {
            host::platformLog("TASoundEngine: no sound output could be opened; sound is off");
        }
        return false;
    }
    alcMakeContextCurrent(_context);
    generateBuffers(0, kInitialBufferTotal - 1);
    generateSources();
    // Drops errors left by making the sources, so later checks see only their own.
    alGetError();
    return true;
}

void TASoundEngine::closeOpenAL() {
    // Taken before the context is destroyed, since it cannot be asked afterwards.
    ALCdevice* device = alcGetContextsDevice(_context);
    // The current context is cleared only when it is this engine's own.
    if (alcGetCurrentContext() == _context) {
        alcMakeContextCurrent(nullptr);
    }
    host::destroySoundContext(_context);
    host::closeSoundDevice(device);
    _context = nullptr;
}

ALCdevice* TASoundEngine::openALDevice() const {
    return _context != nullptr ? alcGetContextsDevice(_context) : nullptr;
}

void TASoundEngine::generateBuffers(int first, int last) {
    // Clears any stale error so each buffer's state reflects only its own alGenBuffers; the range
    // is inclusive of last.
    alGetError();
    for (int index = first; index <= last; ++index) {
        BufferInfo& buffer = _buffers[index];
        alGenBuffers(1, &buffer.bufferId);
        buffer.bufferState = alGetError() == AL_NO_ERROR ? kBufferEmpty : kBufferFailed;
    }
}

void TASoundEngine::generateSources() {
    _sourceTotal = 0;
    alGetError();
    // Stops at the first source OpenAL refuses, so the usable sources are always indices 0 to
    // _sourceTotal - 1.
    while (_sourceTotal < kMaxSources) {
        SourceInfo& source = _sources[_sourceTotal];
        alGenSources(1, &source.sourceId);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        alSourcei(source.sourceId, AL_BUFFER, 0);
        if (alGetError() != AL_NO_ERROR) {
            break;
        }
        source.usable = true;
        ++_sourceTotal;
    }
    for (int index = _sourceTotal; index < kMaxSources; ++index) {
        _sources[index].usable = false;
    }
}

void TASoundEngine::testGain() {
    // Sets 0 then 0.7 on the first source and reads it back; exact equality is needed for
    // getGainWorks to be true.
    const ALuint probe = _sources[0].sourceId;
    alSourcef(probe, AL_GAIN, 0.0f);
    alSourcef(probe, AL_GAIN, kGainProbe);
    ALfloat readBack = 0.0f;
    alGetSourcef(probe, AL_GAIN, &readBack);
    _getGainWorks = readBack == kGainProbe;
    alGetError();
}

bool TASoundEngine::setUpSourceGroups(const int* sizes, int total) {
    // Every size is checked before anything changes, so a refused definition leaves the old groups
    // and plays untouched.
    int needed = 0;
    for (int group = 0; group < total; ++group) {
        if (sizes[group] < 0) {
            host::platformLog("TASoundEngine: refused a source group of %d sources", sizes[group]);
            return false;
        }
        needed += sizes[group];
    }
    // A group reaching past the sources made would take sources that do not exist.
    if (needed > _sourceTotal) {
        host::platformLog("TASoundEngine: refused source groups of %d sources in all; there are %d", needed,
                          _sourceTotal);
        return false;
    }
    // The constructor's first call has no groups yet, so nothing needs stopping then.
    if (!_sourceGroups.empty()) {
        stopAllSounds();
    }
    std::vector<SourceGroup> groups(static_cast<size_t>(total));
    int offset = 0;
    for (int group = 0; group < total; ++group) {
        for (int entry = 0; entry < sizes[group]; ++entry) {
            // Sizes {4, 8} give group 0 entries 0, 2, 4, 6 (sources 0 to 3) and group 1 entries 8
            // to 22 (sources 4 to 11); every new entry starts with its lock bit clear.
            groups[group].entries.push_back((offset + entry) << 1);
        }
        offset += sizes[group];
    }
    _sourceGroups = std::move(groups);
    return true;
}

bool TASoundEngine::defineSourceGroups(const tessera::ValueVector& sizes) {
    std::vector<int> counts;
    for (const tessera::Value& size : sizes) {
        const tessera::Value::Type type = size.getType();
        const bool isNumber = type == tessera::Value::Type::BYTE || type == tessera::Value::Type::INTEGER ||
                              type == tessera::Value::Type::FLOAT || type == tessera::Value::Type::DOUBLE;
        // A float size is cut to an int by asInt; anything not a number becomes an empty group.
        counts.push_back(isNumber ? size.asInt() : 0);
    }
    return setUpSourceGroups(counts.data(), static_cast<int>(counts.size()));
}

bool TASoundEngine::defineSourceGroups(const int* sizes, int total) {
    return setUpSourceGroups(sizes, total);
}

bool TASoundEngine::isValidGroup(int sourceGroupId) const {
    return sourceGroupId >= 0 && sourceGroupId < sourceGroupTotal();
}

void TASoundEngine::setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible) {
    // An id outside the groups is ignored.
    if (isValidGroup(sourceGroupId)) {
        _sourceGroups[sourceGroupId].nonInterruptible = nonInterruptible;
    }
}

void TASoundEngine::setSourceGroupEnabled(int sourceGroupId, bool enabled) {
    if (!isValidGroup(sourceGroupId)) {
        return;
    }
    // Re-enabling only lifts the refusal; the stopped sounds are not restarted.
    _sourceGroups[sourceGroupId].refusing = !enabled;
    if (!enabled) {
        stopSourceGroup(sourceGroupId);
    }
}

bool TASoundEngine::sourceGroupEnabled(int sourceGroupId) {
    return isValidGroup(sourceGroupId) && !_sourceGroups[sourceGroupId].refusing;
}

ALint TASoundEngine::sourceState(int sourceIndex) const {
    // Stays AL_STOPPED when the query fails.
    ALint state = AL_STOPPED;
    alGetSourcei(_sources[sourceIndex].sourceId, AL_SOURCE_STATE, &state);
    return state;
}

int TASoundEngine::takeSource(int sourceGroupId) {
    if (!isValidGroup(sourceGroupId)) {
        return kNoSource;
    }
    SourceGroup& group = _sourceGroups[sourceGroupId];
    const int total = static_cast<int>(group.entries.size());
    if (total == 0) {
        return kNoSource;
    }
    // Keeps the scan's start inside the group.
    if (group.startIndex >= total) {
        group.startIndex = 0;
    }
    group.currentIndex = group.startIndex;
    // Goes once round the group from where the last take left off. With 4 entries and startIndex
    // 2, entry 2 locked and entry 3 free: source at entry 3 is returned and startIndex wraps to 0.
    // If all are locked, or all playing in a non-interruptible group, the scan returns to its
    // start and gives kNoSource.
    do {
        const int entry = group.entries[group.currentIndex];
        const int sourceIndex = sourceIndexOf(entry);
        // In an interruptible group a playing source can be taken; playSound then cuts its sound
        // off.
        if (!isLocked(entry) && (!group.nonInterruptible || sourceState(sourceIndex) != AL_PLAYING)) {
            group.startIndex = group.currentIndex + 1 == total ? 0 : group.currentIndex + 1;
            return sourceIndex;
        }
        group.currentIndex = (group.currentIndex + 1) % total;
    } while (group.currentIndex != group.startIndex);
    return kNoSource;
}

// Answers the OpenAL source name that plays the sound, or one of the two sentinel codes.
ALuint TASoundEngine::playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain,
                                bool loop) {
    if (!_enabled || !_functioning) {
        return kSoundNotPlayed;
    }
    ALenum error = AL_NO_ERROR;
    ALuint sourceId = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
        // The lock stays held through binding, so a loader thread cannot replace this buffer while
        // it is being attached.
        if (!isLoaded(soundId)) {
            return kSoundNotPlayed;
        }
        // An unknown group answers kNoSourceFree, while a group turned off answers
        // kSoundNotPlayed.
        if (!isValidGroup(sourceGroupId)) {
            return kNoSourceFree;
        }
        if (_sourceGroups[sourceGroupId].refusing) {
            return kSoundNotPlayed;
        }
        const int sourceIndex = takeSource(sourceGroupId);
        if (sourceIndex == kNoSource) {
            return kNoSourceFree;
        }
        SourceInfo& source = _sources[sourceIndex];
        const ALuint bufferId = _buffers[soundId].bufferId;
        sourceId = source.sourceId;
        alGetError();
        // OpenAL only lets AL_BUFFER change on a source that is not playing, so a taken playing
        // source is stopped first.
        if (sourceState(sourceIndex) == AL_PLAYING) {
            alSourceStop(sourceId);
        }
        alSourcei(sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
        alSourcef(sourceId, AL_PITCH, pitch);
        alSourcei(sourceId, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(sourceId, AL_GAIN, gain);
        // Pan is the x of the source's position, with y and z at 0.
        alSource3f(sourceId, AL_POSITION, pan, 0.0f, 0.0f);
        // Errors from setting the properties are dropped, so only the play's own error decides the
        // answer.
        alGetError();
        alSourcePlay(sourceId);
        error = alGetError();
        setLastError(error);
        if (error == AL_NO_ERROR) {
            // Recorded so unloadBuffer can find and detach this source later.
            source.attachedBufferId = bufferId;
            return sourceId;
        }
    }
    // Outside the lock: the manager answers by taking the context back.
    postBadContextIfNoneCurrent();
    return kNoSourceFree;
}

void TASoundEngine::postBadContextIfNoneCurrent() {
    if (alcGetCurrentContext() == nullptr) {
        // Posted only when no context at all is current, not for every failed play.
        host::NotificationCenter::defaultCenter().postNotification(kTAN_BadAlContext);
    }
}

void TASoundEngine::stopSound(ALuint sourceId) {
    // Takes an OpenAL source name; an unknown name only raises an error that is cleared.
    if (_functioning) {
        alSourceStop(sourceId);
        alGetError();
    }
}

void TASoundEngine::pauseSound(ALuint sourceId) {
    if (_functioning) {
        alSourcePause(sourceId);
        alGetError();
    }
}

void TASoundEngine::resumeSound(ALuint sourceId) {
    if (!_functioning) {
        return;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(sourceId, AL_SOURCE_STATE, &state);
    // Only a paused source plays again; one stopped or finished stays silent.
    if (alGetError() == AL_NO_ERROR && state == AL_PAUSED) {
        alSourcePlay(sourceId);
    }
    alGetError();
}

void TASoundEngine::stopAllSounds() {
    // Needs no functioning check: when OpenAL failed to start, _sourceTotal is 0 and the loop is
    // empty.
    for (int index = 0; index < _sourceTotal; ++index) {
        alSourceStop(_sources[index].sourceId);
    }
    alGetError();
}

void TASoundEngine::pauseAllSounds() {
    for (int index = 0; index < _sourceTotal; ++index) {
        // Goes through pauseSound and resumeSound, so each source keeps their checks.
        pauseSound(_sources[index].sourceId);
    }
}

void TASoundEngine::resumeAllSounds() {
    for (int index = 0; index < _sourceTotal; ++index) {
        resumeSound(_sources[index].sourceId);
    }
}

void TASoundEngine::stopSourceGroup(int sourceGroupId) {
    if (!_functioning || !isValidGroup(sourceGroupId)) {
        return;
    }
    // Stops only the sources in the group's entries, locked ones included.
    for (int entry : _sourceGroups[sourceGroupId].entries) {
        alSourceStop(_sources[sourceIndexOf(entry)].sourceId);
    }
    alGetError();
}

bool TASoundEngine::loadBuffer(int soundId, const std::string& filePath) {
    const std::string path = TAUtilities::fullPathFromRelativePath(filePath);
    // A path that cannot be resolved fails without touching the buffer's state.
    if (path.empty()) {
        return false;
    }
    OpenALAudioData data;
    loadOpenALAudioData(path, &data);
    // Audio that decodes to no bytes is passed as null, which marks the buffer failed.
    return loadBufferFromData(soundId, data.bytes.empty() ? nullptr : data.bytes.data(), data.format,
                              static_cast<ALsizei>(data.bytes.size()), data.frequency);
}

bool TASoundEngine::loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                                       ALsizei frequency) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    // A negative id is refused before the table is grown.
    if (!_functioning || soundId < 0) {
        return false;
    }
    // Grows first so any id from 0 up has a slot, even when the data turns out null.
    growBuffersToHold(soundId);
    BufferInfo& buffer = _buffers[soundId];
    if (soundData == nullptr) {
        // The slot is marked failed, so isLoaded is false and the id no longer plays.
        buffer.bufferState = kBufferFailed;
        return false;
    }
    // A buffer that holds a sound, or failed, is first unloaded, which stops the sources using it
    // and gives the slot a new buffer.
    if (buffer.bufferState != kBufferEmpty && !unloadBuffer(soundId)) {
        return false;
    }
    alGetError();
    alBufferData(buffer.bufferId, format, soundData, size, frequency);
    const ALenum error = alGetError();
    setLastError(error);
    if (error != AL_NO_ERROR) {
        buffer.bufferState = kBufferFailed;
        return false;
    }
    // Kept for bufferDurationInSeconds and the size and frequency queries.
    buffer.format = format;
    buffer.sizeInBytes = size;
    buffer.frequencyInHertz = frequency;
    buffer.bufferState = kBufferLoaded;
    return true;
}

void TASoundEngine::growBuffersToHold(int soundId) {
    const int total = static_cast<int>(_buffers.size());
    if (soundId < total) {
        return;
    }
    const int missing = soundId + 1 - total;
    // Rounds the missing count up to whole steps of 16. With 64 slots: id 64 or 70 gives 80, and
    // id 95 (32 missing) gives 96. Only the new slots get buffers.
    const int grown = total + (missing + kBufferTableGrowth - 1) / kBufferTableGrowth * kBufferTableGrowth;
    _buffers.resize(static_cast<size_t>(grown));
    generateBuffers(total, grown - 1);
}

bool TASoundEngine::unloadBuffer(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    if (!holdsSoundId(soundId)) {
        return false;
    }
    BufferInfo& buffer = _buffers[soundId];
    // Detaches this buffer from every source recorded as holding it; a source whose detach fails
    // keeps its record.
    for (int index = 0; index < _sourceTotal; ++index) {
        SourceInfo& source = _sources[index];
        if (source.attachedBufferId != buffer.bufferId) {
            continue;
        }
        alSourceStop(source.sourceId);
        alSourcei(source.sourceId, AL_BUFFER, 0);
        const ALenum error = alGetError();
        setLastError(error);
        if (error == AL_NO_ERROR) {
            source.attachedBufferId = 0;
        }
    }
    alDeleteBuffers(1, &buffer.bufferId);
    if (alGetError() != AL_NO_ERROR) {
        buffer.bufferState = kBufferFailed;
        return false;
    }
    // The slot gets a fresh buffer name, which may differ from the one deleted.
    alGenBuffers(1, &buffer.bufferId);
    if (alGetError() != AL_NO_ERROR) {
        buffer.bufferState = kBufferFailed;
        return false;
    }
    buffer.bufferState = kBufferEmpty;
    return true;
}

bool TASoundEngine::holdsSoundId(int soundId) const {
    // True for any slot in the table, loaded or not.
    return soundId >= 0 && soundId < static_cast<int>(_buffers.size());
}

bool TASoundEngine::isLoaded(int soundId) const {
    return holdsSoundId(soundId) && _buffers[soundId].bufferState == kBufferLoaded;
}

bool TASoundEngine::validateBufferId(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    return isLoaded(soundId);
}

float TASoundEngine::bufferDurationInSeconds(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    if (!isLoaded(soundId)) {
        return -1.0f;
    }
    const BufferInfo& buffer = _buffers[soundId];
    float factor = 0.0f;
    switch (buffer.format) {
        // The factor is one over the bytes per frame: 1 for mono8, 2 for mono16 or stereo8, 4 for
        // stereo16.
        case AL_FORMAT_MONO8:
            factor = 1.0f;
            break;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            factor = 0.5f;
            break;
        case AL_FORMAT_STEREO16:
            factor = 0.25f;
            break;
        default:
            // An unknown format leaves factor 0, so its duration reads as 0.
            break;
    }
    // 176400 bytes of stereo16 at 44100 Hz: 176400 / 44100 * 0.25 = 1 second.
    return static_cast<float>(buffer.sizeInBytes) / static_cast<float>(buffer.frequencyInHertz) * factor;
}

ALsizei TASoundEngine::bufferSizeInBytes(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    return isLoaded(soundId) ? _buffers[soundId].sizeInBytes : -1;
}

ALsizei TASoundEngine::bufferFrequencyInHertz(int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    return isLoaded(soundId) ? _buffers[soundId].frequencyInHertz : -1;
}

int TASoundEngine::bufferTotal() {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    return static_cast<int>(_buffers.size());
}

float TASoundEngine::masterGain() {
    // While muted the listener is at 0, so the saved gain is answered instead.
    if (_mute || !_functioning) {
        return _preMuteGain;
    }
    ALfloat gain = 0.0f;
    alGetListenerf(AL_GAIN, &gain);
    return gain;
}

void TASoundEngine::setMasterGain(float gain) {
    // While muted the gain is only stored, and unmuting applies it.
    if (_mute || !_functioning) {
        _preMuteGain = gain;
        return;
    }
    alListenerf(AL_GAIN, gain);
    alGetError();
}

void TASoundEngine::setMute(bool muted) {
    if (muted == _mute) {
        return;
    }
    if (muted) {
        // Saved before _mute is set, since masterGain reads the listener only while unmuted.
        _preMuteGain = masterGain();
        _mute = true;
        if (_functioning) {
            alListenerf(AL_GAIN, 0.0f);
        }
    } else {
        // Cleared first so setMasterGain writes to the listener instead of just storing the gain.
        _mute = false;
        setMasterGain(_preMuteGain);
    }
}

void TASoundEngine::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    // Turning the engine back on resumes nothing; plays are simply allowed again.
    if (!enabled) {
        stopAllSounds();
    }
}

TASoundSource* TASoundEngine::soundSourceForSound(int soundId, int sourceGroupId) {
    if (!_functioning) {
        return nullptr;
    }
    // The source comes through takeSource, without playSound's check on the group being turned
    // off.
    const int sourceIndex = takeSource(sourceGroupId);
    if (sourceIndex == kNoSource) {
        return nullptr;
    }
    auto* soundSource = new TASoundSource(_sources[sourceIndex].sourceId, sourceIndex, this);
    // Locked before attaching, so plays skip this source from here on.
    lockSource(sourceIndex, true);
    if (!soundSourceAttachToBuffer(soundSource, soundId)) {
        // When attaching fails the handle is released at once and no handle is returned.
        soundSource->release();
        return nullptr;
    }
    // Every handle starts at pitch 1, centre pan, gain 1 and no looping, whatever the source held
    // before.
    soundSource->setPitch(1.0f);
    soundSource->setPan(0.0f);
    soundSource->setGain(1.0f);
    soundSource->setLooping(false);
    // Autoreleased, so the caller must retain it to keep it.
    soundSource->autorelease();
    return soundSource;
}

bool TASoundEngine::soundSourceAttachToBuffer(TASoundSource* soundSource, int soundId) {
    std::lock_guard<std::recursive_mutex> lock(_bufferMutex);
    // An id outside the table has no buffer to attach.
    if (!holdsSoundId(soundId)) {
        return false;
    }
    SourceInfo& source = _sources[soundSource->sourceIndex()];
    // Stopped first, as OpenAL rejects a buffer change on a playing source.
    if (sourceState(soundSource->sourceIndex()) == AL_PLAYING) {
        alSourceStop(source.sourceId);
    }
    alGetError();
    const ALuint bufferId = _buffers[soundId].bufferId;
    alSourcei(source.sourceId, AL_BUFFER, static_cast<ALint>(bufferId));
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        setLastError(error);
        return false;
    }
    // Recorded so unloadBuffer detaches this source, and the id is stored on the handle.
    source.attachedBufferId = bufferId;
    soundSource->storeSoundId(soundId);
    return true;
}

void TASoundEngine::soundSourcePreRelease(TASoundSource* soundSource) {
    // Clears the lock bit so the group can hand the source out again.
    lockSource(soundSource->sourceIndex(), false);
}

void TASoundEngine::lockSource(int sourceIndex, bool lock) {
    // Groups cover disjoint runs of sources, so the first match is the only one; a source in no
    // group changes nothing. Locking turns entry 6 into 7, and unlocking turns it back.
    for (SourceGroup& group : _sourceGroups) {
        for (int& entry : group.entries) {
            if (sourceIndexOf(entry) == sourceIndex) {
                entry = lock ? (entry | kLockBit) : (entry & ~kLockBit);
                return;
            }
        }
    }
}

void TASoundEngine::loadBuffersAsynchronously(const std::vector<TABufferLoadRequest*>& loadRequests) {
    std::lock_guard<std::mutex> lock(_engineMutex);
    // Progress is reset to 0 before the loader starts, so a reader never sees a finished batch's
    // 1.
    setAsynchLoadProgress(0.0f);
    // The loader is shared with the thread's lambda so it lives as long as the thread; the threads
    // are joined only in the destructor.
    auto loader = std::make_shared<TAAsynchBufferLoader>(loadRequests, this);
    _loaderThreads.emplace_back([loader] { loader->main(); });
}

}  // namespace TesseraAudio
