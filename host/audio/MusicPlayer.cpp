#include "host/audio/MusicPlayer.h"

#include "host/audio/SoundFile.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <chrono>
#include <cmath>

namespace host {

namespace {

// About 0.1 s a buffer at 44.1 kHz: four of them ride out a late wake-up.
constexpr sf_count_t kFramesPerBuffer = 4096;
constexpr std::chrono::milliseconds kStreamStep(20);

}  // namespace

std::unique_ptr<MusicPlayer> MusicPlayer::create(const std::string& path, ALCdevice* device,
                                                 MainThreadPost postToMainThread, std::string* error) {
    if (device == nullptr) {
        *error = "no sound output";
        return nullptr;
    }
    if (alcIsExtensionPresent(device, "ALC_EXT_thread_local_context") != ALC_TRUE) {
        *error = "OpenAL cannot give the music a context of its own";
        return nullptr;
    }
    auto file = std::make_unique<SoundFile>(path, error);
    if (!file->isOpen() || !file->hasPlayableLayout(error)) {
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        *error = "OpenAL made no context for it";
        return nullptr;
    }
    std::unique_ptr<MusicPlayer> player(
        new MusicPlayer(std::move(file), context, std::move(postToMainThread)));
    if (!player->startStreamingThread()) {
        *error = "OpenAL made no source for it";
        return nullptr;
    }
    return player;
}

MusicPlayer::MusicPlayer(std::unique_ptr<SoundFile> file, ALCcontext* context,
                         MainThreadPost postToMainThread)
    : _file(std::move(file)),
      _context(context),
      _postToMainThread(std::move(postToMainThread)),
      _self(std::make_shared<MusicPlayer*>(this)),
      _samples(static_cast<size_t>(kFramesPerBuffer * _file->info().channels)) {
    AudioSession::shared().addInterruptionListener(this);
}

MusicPlayer::~MusicPlayer() {
    AudioSession::shared().removeInterruptionListener(this);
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
    alcDestroyContext(_context);
}

bool MusicPlayer::startStreamingThread() {
    _thread = std::thread([this] { streamUntilQuit(); });
    bool created = false;
    perform([this, &created] { createSource(&created); });
    return created;
}

void MusicPlayer::perform(Task command) {
    std::unique_lock<std::mutex> lock(_mutex);
    const uint64_t ticket = ++_commandsQueued;
    _commands.push_back(std::move(command));
    _wake.notify_all();
    _done.wait(lock, [this, ticket] { return _commandsDone >= ticket; });
}

void MusicPlayer::streamUntilQuit() {
    alcSetThreadContext(_context);
    std::unique_lock<std::mutex> lock(_mutex);
    const auto called = [this] { return !_commands.empty() || _quit; };
    while (true) {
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
        if (_state == State::Playing) {
            stream();
            _wake.wait_for(lock, kStreamStep, called);
        } else {
            _wake.wait(lock, called);
        }
    }
    deleteSource();
    alcSetThreadContext(nullptr);
}

void MusicPlayer::createSource(bool* created) {
    alGetError();
    alGenSources(1, &_source);
    if (alGetError() != AL_NO_ERROR) {
        _source = 0;
        return;
    }
    alGenBuffers(kBufferCount, _buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        _buffers.fill(0);
        return;
    }
    _freeBuffers.assign(_buffers.begin(), _buffers.end());
    alSourcef(_source, AL_GAIN, _volume);
    *created = true;
}

void MusicPlayer::deleteSource() {
    if (_source != 0) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    if (_buffers[0] != 0) {
        alDeleteBuffers(kBufferCount, _buffers.data());
    }
    alGetError();
}

void MusicPlayer::prepareToPlay() {
    perform([this] {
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
        if (_state == State::Stopped) {
            _loopsLeft = _loops;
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
        _position = playedFrame();
        flush();
        _state = State::Stopped;
    });
}

bool MusicPlayer::isPlaying() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _state == State::Playing;
}

double MusicPlayer::currentTime() {
    sf_count_t frame = 0;
    perform([this, &frame] { frame = playedFrame(); });
    return static_cast<double>(frame) / _file->info().samplerate;
}

void MusicPlayer::setCurrentTime(double seconds) {
    const double frames = std::floor(seconds * _file->info().samplerate);
    const sf_count_t length = _file->info().frames;
    // Not a number counts as the start.
    sf_count_t frame = 0;
    if (frames >= static_cast<double>(length)) {
        frame = length;
    } else if (frames > 0.0) {
        frame = static_cast<sf_count_t>(frames);
    }
    perform([this, frame] {
        flush();
        _position = frame;
        if (_state == State::Stopped) {
            return;
        }
        decodeFrom(frame);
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
    perform([this, loops] {
        _loops = loops;
        _loopsLeft = loops;
    });
}

void MusicPlayer::stream() {
    reclaimPlayedBuffers();
    while (!_freeBuffers.empty() && queueNextBuffer()) {
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) {
        return;
    }
    if (!_queued.empty()) {
        // The queue ran dry before the thread came back to fill it.
        alSourcePlay(_source);
    } else if (_decodedToEnd) {
        finish();
    }
}

void MusicPlayer::reclaimPlayedBuffers() {
    ALint played = 0;
    alGetSourcei(_source, AL_BUFFERS_PROCESSED, &played);
    for (; played > 0 && !_queued.empty(); --played) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_source, 1, &buffer);
        _queued.pop_front();
        _freeBuffers.push_back(buffer);
    }
}

bool MusicPlayer::queueNextBuffer() {
    if (_decodedToEnd) {
        return false;
    }
    const int channels = _file->info().channels;
    sf_count_t frames = sf_readf_short(_file->handle(), _samples.data(), kFramesPerBuffer);
    if (frames <= 0 && _loopsLeft != 0 && _decodeFrame > 0) {
        if (_loopsLeft > 0) {
            --_loopsLeft;
        }
        sf_seek(_file->handle(), 0, SEEK_SET);
        _decodeFrame = 0;
        frames = sf_readf_short(_file->handle(), _samples.data(), kFramesPerBuffer);
    }
    if (frames <= 0) {
        _decodedToEnd = true;
        return false;
    }
    const ALuint buffer = _freeBuffers.back();
    _freeBuffers.pop_back();
    alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, _samples.data(),
                 static_cast<ALsizei>(frames * channels * static_cast<sf_count_t>(sizeof(short))),
                 _file->info().samplerate);
    alSourceQueueBuffers(_source, 1, &buffer);
    _queued.push_back(QueuedBuffer{buffer, _decodeFrame, frames});
    _decodeFrame += frames;
    return true;
}

void MusicPlayer::decodeFrom(int64_t frame) {
    sf_seek(_file->handle(), frame, SEEK_SET);
    _decodeFrame = frame;
    _decodedToEnd = false;
    while (!_freeBuffers.empty() && queueNextBuffer()) {
    }
}

void MusicPlayer::flush() {
    alSourceStop(_source);
    alSourcei(_source, AL_BUFFER, 0);
    alGetError();
    _queued.clear();
    _freeBuffers.assign(_buffers.begin(), _buffers.end());
}

int64_t MusicPlayer::playedFrame() {
    if (_queued.empty()) {
        return _position;
    }
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        return _queued.back().startFrame + _queued.back().frames;
    }
    ALint offset = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &offset);
    // The queue may wrap round to the start of a loop.
    sf_count_t remaining = offset;
    for (const QueuedBuffer& queued : _queued) {
        if (remaining < queued.frames) {
            return queued.startFrame + remaining;
        }
        remaining -= queued.frames;
    }
    return _queued.back().startFrame + _queued.back().frames;
}

void MusicPlayer::finish() {
    flush();
    _state = State::Stopped;
    _position = 0;
    std::weak_ptr<MusicPlayer*> self = _self;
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
    const bool wasPlaying = isPlaying();
    pause();
    if (_delegate != nullptr) {
        _delegate->musicPlayerBeginInterruption(*this, wasPlaying);
    }
}

void MusicPlayer::audioSessionInterruptionEnded() {
    if (_delegate != nullptr) {
        _delegate->musicPlayerEndInterruption(*this);
    }
}

}  // namespace host
