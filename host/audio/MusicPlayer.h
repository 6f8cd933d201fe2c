#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/AudioSession.h"

namespace host {

class LoopbackMixer;
class MusicPlayer;
class SoundFile;

// Told what becomes of a player, on the main thread.
class MusicPlayerDelegate {
public:
    // The track has played to its end, its last loop included.
    virtual void musicPlayerDidFinishPlaying(MusicPlayer& player) = 0;
    // An interruption has begun and the player has paused itself; `wasPlaying`
    // says whether it was playing until then.
    virtual void musicPlayerBeginInterruption(MusicPlayer& player, bool wasPlaying) = 0;
    // The interruption is over; the player stays paused until told to play.
    virtual void musicPlayerEndInterruption(MusicPlayer& player) = 0;

protected:
    ~MusicPlayerDelegate() = default;
};

// Plays one music file, decoded as it plays, through an OpenAL source of its
// own in an OpenAL context of its own on the effects' device. So neither the
// effects' listener gain nor the current context, which an interruption takes
// away, reaches the music. A thread of the player's feeds the source, keeping
// two seconds queued, on its own or, on the loopback mixer's device, each time
// the mixer is about to mix; the operations hand their work to it and wait
// for it, so each has taken effect when it returns. Main thread only.
class MusicPlayer final : private AudioSession::InterruptionListener {
public:
    using Task = std::function<void()>;
    using MainThreadPost = std::function<void(Task)>;

    // Null, with the reason in `error`, when there is no device or the file
    // cannot be decoded. The delegate is told through `postToMainThread`,
    // which any thread may call.
    static std::unique_ptr<MusicPlayer> create(const std::string& path, ALCdevice* device,
                                               MainThreadPost postToMainThread, std::string* error);
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    // Not owned; may be null.
    void setDelegate(MusicPlayerDelegate* delegate) { _delegate = delegate; }

    // Decodes the first moments ahead of the first play.
    void prepareToPlay();
    // From where the track stands: its start, where it was paused or stopped,
    // or its start again once it has played to the end.
    void play();
    void pause();
    // Keeps the position, as pausing does.
    void stop();
    bool isPlaying() const;
    // Seconds from the track's start.
    double currentTime();
    void setCurrentTime(double seconds);
    double duration() const;
    float volume() const;
    void setVolume(float volume);
    // -1 repeats for ever; n plays the track n + 1 times.
    int numberOfLoops() const;
    void setNumberOfLoops(int loops);

private:
    enum class State { Stopped, Playing, Paused };

    // A stretch of the file in a queued buffer; a buffer of a looping track
    // may hold the end of one pass and the start of the next.
    struct Segment {
        int64_t startFrame;
        int64_t frames;
    };
    // A buffer in the source's queue, with the frames of the file it holds.
    struct QueuedBuffer {
        ALuint buffer;
        std::vector<Segment> segments;
    };

    static constexpr int kBufferCount = 8;

    MusicPlayer(std::unique_ptr<SoundFile> file, std::string path, ALCcontext* context, LoopbackMixer* mixer,
                MainThreadPost postToMainThread);

    bool startStreamingThread();
    // Runs the command on the streaming thread and waits until it has run.
    void perform(Task command);
    void streamUntilQuit();
    void createSource(bool* created);
    void deleteSource();
    // The mixer's call before it mixes: tops the queue up.
    void feed();

    // Streaming thread, holding the lock.
    void stream();
    void reclaimPlayedBuffers();
    bool queueNextBuffer();
    int64_t decodeInto(short* samples, int64_t frames);
    void decodeFrom(int64_t frame);
    void setLoopsLeft(int loops);
    void flush();
    int64_t playedFrame();
    void finish();
    void deliverFinish();

    void audioSessionInterruptionBegan() override;
    void audioSessionInterruptionEnded() override;

    const std::unique_ptr<SoundFile> _file;
    const std::string _path;
    ALCcontext* const _context;
    // Where the device is the loopback mixer's, the mixer feeds the player:
    // the player's thread then streams only when fed.
    LoopbackMixer* const _mixer;
    const MainThreadPost _postToMainThread;
    const int64_t _framesPerBuffer;
    MusicPlayerDelegate* _delegate = nullptr;
    // The way back to the player from the tasks it posts; reset when it goes.
    std::shared_ptr<MusicPlayer*> _self;
    int _mixerStream = 0;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::deque<Task> _commands;
    uint64_t _commandsQueued = 0;
    uint64_t _commandsDone = 0;
    bool _quit = false;
    std::thread _thread;

    // Streaming thread only.
    ALuint _source = 0;
    std::array<ALuint, kBufferCount> _buffers{};
    std::vector<ALuint> _freeBuffers;
    std::deque<QueuedBuffer> _queued;
    std::vector<short> _samples;
    int64_t _decodeFrame = 0;
    bool _decodedToEnd = false;
    bool _toldDamage = false;
    int _loopsLeft = 0;

    // Guarded by the lock.
    State _state = State::Stopped;
    // Where the track stands while nothing is queued.
    int64_t _position = 0;
    int _loops = 0;
    float _volume = 1.0f;
};

}  // namespace host
