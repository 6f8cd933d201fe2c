/*
 * Each operation of the player runs as a task on its streaming thread: `perform` queues the task
 * under the mutex, wakes the thread and waits on `_done` until the thread's count of finished
 * tasks reaches the task's ticket. Between tasks, while playing and not fed by a mixer, the thread
 * tops the source's queue up about every 20 ms; under the mixer, `feed` does the same as a task.
 * `queueNextBuffer` decodes from the `SoundFile` into the shared sample vector and records the
 * file frames each buffer holds, so that `playedFrame` can map the source's sample offset back to
 * a frame of the file. When the source stops with nothing queued and the file decoded to its end,
 * `finish` resets the track and posts the delegate's call to the main thread through a weak
 * pointer that the destructor clears.
 */
#include "host/audio/MusicPlayer.h"

#include "host/audio/LoopbackMixer.h"
#include "host/audio/SoundDevice.h"
#include "host/audio/SoundFile.h"
#include "host/log/PlatformLog.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace host {

namespace {

// A quarter of a second a buffer: the eight of them keep two seconds queued,
// which rides out a streaming thread that a busy machine keeps waiting.
constexpr int64_t kBuffersPerSecond = 4;
// Decoded at once by a play or a seek, which wait for it; the thread queues
// the rest a moment later.
constexpr size_t kPrimedBuffers = 2;
// The wait between top-ups when the thread streams on its own; it is far shorter than the two
// seconds queued.
constexpr std::chrono::milliseconds kStreamStep(20);

}  // namespace

std::unique_ptr<MusicPlayer> MusicPlayer::create(const std::string& path, ALCdevice* device,
                                                 MainThreadPost postToMainThread, std::string* error) {
    if (device == nullptr) {
        *error = "no sound output";
        return nullptr;
    }
    // The streaming thread makes the player's context current for itself alone, leaving the
    // process's current context to the effects.
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context") != ALC_TRUE) {
        *error = "OpenAL cannot give the music a context of its own";
        return nullptr;
    }
    auto file = std::make_unique<SoundFile>(path, error);
    // `hasPlayableLayout` turns away more than two channels, a rate out of range, or no frames.
    if (!file->isOpen() || !file->hasPlayableLayout(error)) {
        return nullptr;
    }
    ALCcontext* context = createSoundContext(device);
    if (context == nullptr) {
        *error = "OpenAL made no context for it";
        return nullptr;
    }
    // The mixer feeds the player only where the device is its own; on any other device the thread
    // streams on its timer.
    LoopbackMixer* mixer = LoopbackMixer::installed();
    if (mixer != nullptr && !mixer->owns(device)) {
        mixer = nullptr;
    }
    std::unique_ptr<MusicPlayer> player(
        new MusicPlayer(std::move(file), path, context, mixer, std::move(postToMainThread)));
    // On failure the player is destroyed here, which stops and joins the thread and destroys the
    // context.
    if (!player->startStreamingThread()) {
        *error = "OpenAL made no source for it";
        return nullptr;
    }
    if (mixer != nullptr) {
        // Added only once the source exists, so `feed` never runs before `createSource`; the
        // destructor removes the stream before the thread quits.
        player->_mixerStream = mixer->addStream([fed = player.get()] { fed->feed(); });
    }
    // Said once for the player: its loops and replays play the same frames.
    if (const std::string warning = player->_file->warning(); !warning.empty()) {
        platformLog("MusicPlayer: %s: %s", path.c_str(), warning.c_str());
    }
    return player;
}

MusicPlayer::MusicPlayer(std::unique_ptr<SoundFile> file, std::string path, ALCcontext* context,
                         LoopbackMixer* mixer, MainThreadPost postToMainThread)
    : _file(std::move(file)),
      _path(std::move(path)),
      _context(context),
      _mixer(mixer),
      _postToMainThread(std::move(postToMainThread)),
      _framesPerBuffer(std::max<int64_t>(1, _file->info().samplerate / kBuffersPerSecond)),
      _self(std::make_shared<MusicPlayer*>(this)),
      _samples(static_cast<size_t>(_framesPerBuffer * _file->info().channels)) {
    AudioSession::shared().addInterruptionListener(this);
}

// Removing the mixer stream first stops `feed` calls; the thread then deletes its source under its
// own context before that context is destroyed.
MusicPlayer::~MusicPlayer() {
    AudioSession::shared().removeInterruptionListener(this);
    if (_mixerStream != 0) {
        _mixer->removeStream(_mixerStream);
    }
    if (_thread.joinable()) {
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    // A finish still on its way to the main thread finds no player now.
    _self.reset();
    destroySoundContext(_context);
}

bool MusicPlayer::startStreamingThread() {
    // The thread starts first so that the source is made on it, under the context it made current;
    // `perform` waits, so `created` is read only after it is set.
    _thread = std::thread([this] { streamUntilQuit(); });
    bool created = false;
    perform([this, &created] { createSource(&created); });
    return created;
}

// Must not be called on the streaming thread, which would wait for itself. Worked example: a
// main-thread task takes ticket 5 and a `feed` from the mixer takes ticket 6; the thread runs
// both, and each waiter returns once `_commandsDone` reaches its ticket.
void MusicPlayer::perform(Task command) {
    std::unique_lock<std::mutex> lock(_mutex);
    const uint64_t ticket = ++_commandsQueued;
    _commands.push_back(std::move(command));
    _wake.notify_all();
    _done.wait(lock, [this, ticket] { return _commandsDone >= ticket; });
}

void MusicPlayer::streamUntilQuit() {
    alcSetThreadContext(_context);
    // The lock is held while the thread works and is released only while it waits, so commands,
    // streaming and the guarded state never overlap.
    std::unique_lock<std::mutex> lock(_mutex);
    const auto called = [this] { return !_commands.empty() || _quit; };
    while (true) {
        // Commands run before quit is checked, so any queued before the quit still run and their
        // callers wake.
        while (!_commands.empty()) {
            const Task command = std::move(_commands.front());
            _commands.pop_front();
            command();
            ++_commandsDone;
        }
        _done.notify_all();
        if (_quit) {
            break;
        }
        if (_state == State::Playing && _mixer == nullptr) {
            stream();
            // Returns early for a command or quit, else after the step to top up again.
            _wake.wait_for(lock, kStreamStep, called);
        } else {
            _wake.wait(lock, called);
        }
    }
    // Runs while the player's context is still current on this thread, since the AL calls go to
    // it.
    deleteSource();
    alcSetThreadContext(nullptr);
}

void MusicPlayer::createSource(bool* created) {
    // Clears any earlier error so the check reads only this call's.
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return;
    }
    alGenBuffers(kBufferCount, _buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        // The source stays made and `deleteSource` removes it; zeroed buffers are skipped there.
        _buffers.fill(0);
        return;
    }
    _freeBuffers.assign(_buffers.begin(), _buffers.end());
    alSourcef(_source, AL_GAIN, _volume);
    *created = true;
}

void MusicPlayer::deleteSource() {
    if (_source != 0) {
        // Stopped and emptied first, so no buffer is attached to a source when the buffers are
        // deleted.
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    if (_buffers[0] != 0) {
        alDeleteBuffers(kBufferCount, _buffers.data());
    }
    alGetError();
}

// Runs on the mixer's thread and waits like any command, so the mixer mixes after the top-up.
void MusicPlayer::feed() {
    perform([this] {
        if (_state == State::Playing) {
            stream();
        }
    });
}

void MusicPlayer::prepareToPlay() {
    perform([this] {
        // Nothing is decoded twice: a second call, or one while playing or paused, finds buffers
        // queued.
        if (_state == State::Stopped && _queued.empty()) {
            decodeFrom(_position);
        }
    });
}

void MusicPlayer::play() {
    perform([this] {
        if (_state == State::Playing) {
            return;
        }
        // From Stopped the loops start over and decoding starts at `_position`; from Paused the
        // queued buffers resume where they stood.
        if (_state == State::Stopped) {
            setLoopsLeft(_loops);
            if (_queued.empty()) {
                decodeFrom(_position);
            }
        }
        alSourcePlay(_source);
        _state = State::Playing;
    });
}

void MusicPlayer::pause() {
    perform([this] {
        if (_state == State::Playing) {
            alSourcePause(_source);
            _state = State::Paused;
        }
    });
}

void MusicPlayer::stop() {
    perform([this] {
        // Read before `flush`, which empties the `_queued` that `playedFrame` reads; a later play
        // decodes from here.
        _position = playedFrame();
        flush();
        _state = State::Stopped;
    });
}

bool MusicPlayer::isPlaying() const {
    // Queues no task, but waits out any decoding the thread is doing under the lock.
    std::lock_guard<std::mutex> lock(_mutex);
    return _state == State::Playing;
}

double MusicPlayer::currentTime() {
    int64_t frame = 0;
    // Asked on the thread, since it queries the source.
    perform([this, &frame] { frame = playedFrame(); });
    return static_cast<double>(frame) / _file->info().samplerate;
}

void MusicPlayer::setCurrentTime(double seconds) {
    // Worked example: 2.5 s at 44100 Hz is frame 110250; a negative time counts as the start.
    const double frames = std::floor(seconds * _file->info().samplerate);
    const int64_t length = _file->info().frames;
    // Not a number counts as the start.
    int64_t frame = 0;
    if (frames >= static_cast<double>(length)) {
        // At the length itself nothing decodes, or a looping track goes round; otherwise the next
        // `stream` finds the queue empty and finishes.
        frame = length;
    } else if (frames > 0.0) {
        frame = static_cast<int64_t>(frames);
    }
    perform([this, frame] {
        flush();
        _position = frame;
        // Stopped keeps only the position; `play` or `prepareToPlay` decodes from it.
        if (_state == State::Stopped) {
            return;
        }
        decodeFrom(frame);
        // `flush` stopped the source, so a playing track restarts it; a paused one keeps its new
        // buffers queued.
        if (_state == State::Playing) {
            alSourcePlay(_source);
        }
    });
}

double MusicPlayer::duration() const {
    return static_cast<double>(_file->info().frames) / _file->info().samplerate;
}

float MusicPlayer::volume() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _volume;
}

void MusicPlayer::setVolume(float volume) {
    perform([this, volume] {
        _volume = volume;
        alSourcef(_source, AL_GAIN, volume);
        alGetError();
    });
}

int MusicPlayer::numberOfLoops() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _loops;
}

void MusicPlayer::setNumberOfLoops(int loops) {
    // Takes effect on the pass being decoded, and lets a track already decoded to its end, with
    // its last buffers still queued, go round again.
    perform([this, loops] {
        _loops = loops;
        setLoopsLeft(loops);
    });
}

void MusicPlayer::stream() {
    // Reclaimed first, so that the buffers just played are refilled in this same pass.
    reclaimPlayedBuffers();
    while (!_freeBuffers.empty() && queueNextBuffer()) {
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return;
    }
    // Buffers queued but the source stopped means it played all it had before this refill.
    if (!_queued.empty()) {
        platformLog("MusicPlayer: %s ran dry for a moment: the machine is too busy to keep the music fed",
                    _path.c_str());
        alSourcePlay(_source);
    } else if (_decodedToEnd) {
        finish();
    }
}

void MusicPlayer::reclaimPlayedBuffers() {
    ALint played = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &played);
    // Buffers come back in queue order, so the front of `_queued` is always the one unqueued.
    for (; played > 0 && !_queued.empty(); --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _queued.pop_front();
        _freeBuffers.push_back(buffer);
    }
}

// Fills a buffer, going round to the start as often as the loops left say.
bool MusicPlayer::queueNextBuffer() {
    if (_decodedToEnd) {
        return false;
    }
    const int channels = _file->info().channels;
    // Taken from the back but popped only when something was filled, so an empty pass leaves it
    // free.
    QueuedBuffer queued{_freeBuffers.back(), {}};
    int64_t filled = 0;
    while (filled < _framesPerBuffer) {
        const int64_t frames = decodeInto(_samples.data() + filled * channels, _framesPerBuffer - filled);
        if (frames > 0) {
            queued.segments.push_back(Segment{_decodeFrame, frames});
            _decodeFrame += frames;
            filled += frames;
        } else if (_loopsLeft != 0 && _decodeFrame > 0) {
            if (_loopsLeft > 0) {
                --_loopsLeft;
            }
            _file->seek(0);
            _decodeFrame = 0;
        } else {
            _decodedToEnd = true;
            break;
        }
    }
    // Zero when the end fell on a buffer's boundary.
    if (filled == 0) {
        return false;
    }
    _freeBuffers.pop_back();
    // Worked example: 11025 stereo frames are 11025 × 2 × 2 = 44100 bytes.
    alBufferData(queued.buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, _samples.data(),
                 static_cast<ALsizei>(filled * channels * static_cast<int64_t>(sizeof(short))),
                 _file->info().samplerate);
    alSourceQueueBuffers(_source, 1, &queued.buffer);
    _queued.push_back(std::move(queued));
    return true;
}

// The frames decoded; 0 at the end of the file, and where it is damaged,
// which ends the track there.
int64_t MusicPlayer::decodeInto(short* samples, int64_t frames) {
    std::string damage;
    const int64_t decoded = _file->readFrames(samples, frames, &damage);
    if (decoded >= 0) {
        return decoded;
    }
    // Told once per player, since loops decode the same damage again.
    if (!_toldDamage) {
        platformLog("MusicPlayer: %s: %s; the music ends there", _path.c_str(), damage.c_str());
        _toldDamage = true;
    }
    return 0;
}

// Called with nothing queued. It primes only two buffers so that the waiting caller returns soon;
// `stream` fills the rest.
void MusicPlayer::decodeFrom(int64_t frame) {
    _file->seek(frame);
    _decodeFrame = frame;
    _decodedToEnd = false;
    while (_queued.size() < kPrimedBuffers && !_freeBuffers.empty() && queueNextBuffer()) {
    }
}

// A track decoded to its end before its loops were set goes round again.
void MusicPlayer::setLoopsLeft(int loops) {
    _loopsLeft = loops;
    if (loops != 0) {
        _decodedToEnd = false;
    }
}

// Leaves the source empty and at its start, so that what is queued next
// reads from its first frame until it plays.
void MusicPlayer::flush() {
    alSourceStop(_source);
    alSourceRewind(_source);
    // Detaching unqueues every buffer of the stopped source, so all of them are free again.
    alSourcei(_source, AL_BUFFER, 0);
    alGetError();
    _queued.clear();
    _freeBuffers.assign(_buffers.begin(), _buffers.end());
}

int64_t MusicPlayer::playedFrame() {
    if (_queued.empty()) {
        return _position;
    }
    const Segment& last = _queued.back().segments.back();
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    // Stopped with buffers queued means all of them played.
    if (state == AL_STOPPED) {
        return last.startFrame + last.frames;
    }
    ALint offset = 0;
    // The offset counts from the start of the first buffer still queued, which `_queued` mirrors.
    // Worked example: segments {40000, 4000} and {0, 7025} with offset 5000 give 5000 − 4000 =
    // 1000, so frame 1000.
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    int64_t remaining = offset;
    for (const QueuedBuffer& queued : _queued) {
        for (const Segment& segment : queued.segments) {
            if (remaining < segment.frames) {
                return segment.startFrame + remaining;
            }
            remaining -= segment.frames;
        }
    }
    return last.startFrame + last.frames;
}

void MusicPlayer::finish() {
    flush();
    _state = State::Stopped;
    // The next play starts the track over.
    _position = 0;
    std::weak_ptr<MusicPlayer*> self = _self;
    // The task may run after the player is gone; `lock` then fails, since the destructor resets
    // `_self`.
    _postToMainThread([self] {
        if (std::shared_ptr<MusicPlayer*> player = self.lock()) {
            (*player)->deliverFinish();
        }
    });
}

void MusicPlayer::deliverFinish() {
    if (_delegate != nullptr) {
        _delegate->musicPlayerDidFinishPlaying(*this);
    }
}

void MusicPlayer::audioSessionInterruptionBegan() {
    // Read before `pause` changes it.
    const bool wasPlaying = isPlaying();
    pause();
    if (_delegate != nullptr) {
        _delegate->musicPlayerBeginInterruption(*this, wasPlaying);
    }
}

void MusicPlayer::audioSessionInterruptionEnded() {
    // The player is not resumed here; it stays paused.
    if (_delegate != nullptr) {
        _delegate->musicPlayerEndInterruption(*this);
    }
}

}  // namespace host
