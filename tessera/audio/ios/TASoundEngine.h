#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tessera/audio/ios/TAAudioInterruptProtocol.h"
#include "tessera/foundation/Value.h"

namespace TesseraAudio {

class TABufferLoadRequest;
class TASoundSource;

// Plays sound effects through OpenAL: a table of buffers, one per loaded
// sound (the sound id is its index), and up to 32 sources, shared out among
// source groups. A play takes the next free source of its group in turn;
// its id is that source's OpenAL name.
//
// Made once, by the audio manager. Main thread, but for the buffer loading
// that an asynchronous batch does on a thread of its own: the buffer table is
// locked wherever it is read or changed.
class TASoundEngine : public TAAudioInterruptProtocol {
public:
    // A play's answers that are not a source: the sound was not played (not
    // loaded, the engine or its group off), or no source was free (or OpenAL
    // refused to start one).
    static constexpr ALuint kSoundNotPlayed = 0xFEEDBAB;
    static constexpr ALuint kNoSourceFree = 0xFEEDFAC;
    static constexpr int kMaxSources = 32;

    // The mixer rate the next start of OpenAL asks for; 44100 Hz otherwise.
    static void setMixerSampleRate(float rate);

    // Opens the default output. Where none opens, the engine says once that
    // sound is off and refuses every play.
    TASoundEngine();
    ~TASoundEngine() override;

    ALuint playSound(int soundId, int sourceGroupId, float pitch, float pan, float gain, bool loop);
    void stopSound(ALuint sourceId);
    void pauseSound(ALuint sourceId);
    void resumeSound(ALuint sourceId);
    void stopAllSounds();
    void pauseAllSounds();
    void resumeAllSounds();
    void stopSourceGroup(int sourceGroupId);

    // Decodes the file into the sound id's buffer.
    bool loadBuffer(int soundId, const std::string& filePath);
    // OpenAL keeps its own copy of the bytes.
    bool loadBufferFromData(int soundId, const void* soundData, ALenum format, ALsizei size,
                            ALsizei frequency);
    bool unloadBuffer(int soundId);
    bool validateBufferId(int soundId);
    // -1 for an id that holds no sound.
    float bufferDurationInSeconds(int soundId);
    ALsizei bufferSizeInBytes(int soundId);
    ALsizei bufferFrequencyInHertz(int soundId);
    // The size of the buffer table: 64 at start, growing by 16s.
    int bufferTotal();

    // The listener's gain; while muted, the gain unmuting restores.
    float masterGain();
    void setMasterGain(float gain);
    bool mute() const override { return _mute; }
    void setMute(bool muted) override;
    bool enabled() const override { return _enabled; }
    // Turning the engine off stops every sound.
    void setEnabled(bool enabled) override;

    // Replaces the source groups, one a size; stops every sound first. A
    // definition needing more sources than were made is refused, and so is a
    // negative size; an entry that is not a number counts as 0.
    bool defineSourceGroups(const tessera::ValueVector& sizes);
    bool defineSourceGroups(const int* sizes, int total);
    // A non-interruptible group never takes a source that is still playing.
    void setSourceGroupNonInterruptible(int sourceGroupId, bool nonInterruptible);
    // A group turned off refuses plays and is stopped.
    void setSourceGroupEnabled(int sourceGroupId, bool enabled);
    bool sourceGroupEnabled(int sourceGroupId);

    ALCcontext* openALContext() const { return _context; }
    // The output device; null when none opened.
    ALCdevice* openALDevice() const;

    // A handle that keeps one source of the group for the caller (locked
    // against plays while it lives), with the sound attached; autoreleased.
    // Null when the engine is off or the group has no source left.
    TASoundSource* soundSourceForSound(int soundId, int sourceGroupId);
    bool soundSourceAttachToBuffer(TASoundSource* soundSource, int soundId);
    // A handle going away gives its source back.
    void soundSourcePreRelease(TASoundSource* soundSource);
    void lockSource(int sourceIndex, bool lock);
    // Fills the requests' buffers on a thread of their own, raising
    // asynchLoadProgress to 1 and then posting "kTAN_AsynchLoadComplete".
    void loadBuffersAsynchronously(const std::vector<TABufferLoadRequest*>& loadRequests);

    int lastErrorCode() const { return _lastErrorCode.load(); }
    bool functioning() const { return _functioning; }
    // Whether a source's gain reads back as it was set.
    bool getGainWorks() const { return _getGainWorks; }
    int sourceTotal() const { return _sourceTotal; }
    int sourceGroupTotal() const { return static_cast<int>(_sourceGroups.size()); }
    float asynchLoadProgress() const { return _asynchLoadProgress.load(); }
    void setAsynchLoadProgress(float progress) { _asynchLoadProgress.store(progress); }

private:
    enum BufferState { kBufferEmpty = 0, kBufferLoaded = 1, kBufferFailed = 2 };

    struct BufferInfo {
        ALuint bufferId = 0;
        BufferState bufferState = kBufferEmpty;
        ALenum format = 0;
        ALsizei sizeInBytes = 0;
        ALsizei frequencyInHertz = 0;
    };

    struct SourceInfo {
        bool usable = false;
        ALuint sourceId = 0;
        ALuint attachedBufferId = 0;
    };

    // An entry is a source's index shifted left by one; bit 0 locks it.
    struct SourceGroup {
        int startIndex = 0;
        int currentIndex = 0;
        bool refusing = false;
        bool nonInterruptible = false;
        std::vector<int> entries;
    };

    static constexpr int kNoSource = -1;

    bool startOpenAL();
    void generateBuffers(int first, int last);
    void generateSources();
    bool setUpSourceGroups(const int* sizes, int total);
    void testGain();
    void closeOpenAL();

    // With the buffer table locked.
    bool holdsSoundId(int soundId) const;
    bool isLoaded(int soundId) const;
    void growBuffersToHold(int soundId);
    void setLastError(ALenum error) { _lastErrorCode.store(static_cast<int>(error)); }

    // The index of the group's next source for a play, or kNoSource.
    int takeSource(int sourceGroupId);
    ALint sourceState(int sourceIndex) const;
    bool isValidGroup(int sourceGroupId) const;
    void postBadContextIfNoneCurrent();

    ALCcontext* _context = nullptr;
    std::array<SourceInfo, kMaxSources> _sources{};
    std::vector<SourceGroup> _sourceGroups;
    int _sourceTotal = 0;
    float _preMuteGain = 1.0f;
    bool _mute = false;
    bool _enabled = true;
    bool _functioning = false;
    bool _getGainWorks = false;
    std::atomic<int> _lastErrorCode{AL_NO_ERROR};
    std::atomic<float> _asynchLoadProgress{0.0f};

    // The buffer-load lock: held by every fill, and wherever the table is read.
    std::recursive_mutex _bufferMutex;
    std::vector<BufferInfo> _buffers;

    // The engine's own lock, over the start of an asynchronous batch.
    std::mutex _engineMutex;
    std::vector<std::thread> _loaderThreads;
};

}  // namespace TesseraAudio
