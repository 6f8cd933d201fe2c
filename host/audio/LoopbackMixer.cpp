/*
 * Renders the program's sound through OpenAL Soft's loopback device as stereo 16-bit samples at
 * kSampleRate, one stretch at a time, handing each stretch to the capture writer when there is
 * one. Mixing is driven either by followGameClock from the game loop or by a thread of the mixer's
 * that wakes every 10 ms. One mutex guards the device, the context count, the streams and the
 * mixed frame count. mixUntil holds it for a whole catch-up, so a context cannot be made or
 * destroyed mid-render. The installed mixer is owned by a static unique_ptr and looked up through
 * an atomic pointer.
 */
#include "host/audio/LoopbackMixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "host/audio/WaveFileWriter.h"
#include "host/log/PlatformLog.h"

namespace host {

namespace {

constexpr int kChannels = 2;
// The most mixed at once: a window's thread that was kept waiting catches
// up in stretches, each with the streams topped up before it.
constexpr int64_t kFramesPerStretch = 4096;
constexpr std::chrono::milliseconds kRealTimeStep(10);
constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Must match the render format that openDevice checks: stereo, short samples, kSampleRate.
const ALCint kContextAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     LoopbackMixer::kSampleRate,
                                     0};

std::unique_ptr<LoopbackMixer>& installation() {
    static std::unique_ptr<LoopbackMixer> mixer;
    return mixer;
}

// Read by installed() without taking any lock.
std::atomic<LoopbackMixer*> installedMixer{nullptr};

}  // namespace

std::unique_ptr<LoopbackMixer> LoopbackMixer::create(SoundPace pace, std::unique_ptr<WaveFileWriter> capture,
                                                     std::string* error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        *error = "OpenAL Soft cannot hand the program its mixed sound";
        return nullptr;
    }
    // The thread gets a raw pointer; the destructor joins it before any member goes away.
    std::unique_ptr<LoopbackMixer> mixer(new LoopbackMixer(pace, std::move(capture)));
    if (pace == SoundPace::RealTime) {
        mixer->_thread = std::thread([mixer = mixer.get()] { mixer->mixInRealTime(); });
    }
    return mixer;
}

LoopbackMixer::LoopbackMixer(SoundPace pace, std::unique_ptr<WaveFileWriter> capture)
    : _pace(pace),
      _capture(std::move(capture)),
      _samples(static_cast<size_t>(kFramesPerStretch * kChannels)) {}

LoopbackMixer::~LoopbackMixer() {
    if (_thread.joinable()) {
        {
            // _quit is set under the lock so that the wait's predicate cannot miss it. The
            // thread's final mixUntil finishes before join returns.
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _wake.notify_all();
        _thread.join();
    }
    LoopbackMixer* self = this;
    // Clears the installed pointer only if it still points here. When install() replaces a mixer,
    // the pointer already names the new one, so destroying the old one leaves it alone.
    installedMixer.compare_exchange_strong(self, nullptr);
}

void LoopbackMixer::install(std::unique_ptr<LoopbackMixer> mixer) {
    // The pointer is published before the old mixer, if any, is destroyed by the assignment.
    installedMixer.store(mixer.get());
    installation() = std::move(mixer);
}

LoopbackMixer* LoopbackMixer::installed() {
    return installedMixer.load();
}

void LoopbackMixer::followGameClock(int64_t refreshes, int refreshesPerSecond) {
    LoopbackMixer* mixer = installed();
    if (mixer != nullptr && mixer->_pace == SoundPace::GameClock && refreshesPerSecond > 0) {
        // Integer frames, rounded down: 120 refreshes at 60 per second give 120 × 44100 / 60 =
        // 88200 frames.
        mixer->mixUntil(refreshes * kSampleRate / refreshesPerSecond);
    }
}

ALCdevice* LoopbackMixer::openDevice() {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_device != nullptr) {
        platformLog("sound: the mixer plays on one device at a time");
        return nullptr;
    }
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    // A loopback device that cannot render the mixer's format is closed again, and _device stays
    // null.
    if (device != nullptr &&
        alcIsRenderFormatSupportedSOFT(device, kSampleRate, ALC_STEREO_SOFT, ALC_SHORT_SOFT) != ALC_TRUE) {
        alcCloseDevice(device);
        device = nullptr;
    }
    _device = device;
    return device;
}

void LoopbackMixer::closeDevice(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(_mutex);
    // A device the mixer does not own is still closed, but the mixer's state is left as it was.
    if (device == _device) {
        _device = nullptr;
        _contexts = 0;
    }
    alcCloseDevice(device);
}

bool LoopbackMixer::owns(const ALCdevice* device) const {
    std::lock_guard<std::mutex> lock(_mutex);
    return device != nullptr && device == _device;
}

ALCcontext* LoopbackMixer::createContext(ALCdevice* device) {
    std::lock_guard<std::mutex> lock(_mutex);
    ALCcontext* context = alcCreateContext(device, kContextAttributes);
    // Only contexts on the mixer's own device count toward mixing.
    if (context != nullptr && device == _device) {
        ++_contexts;
    }
    return context;
}

void LoopbackMixer::destroyContext(ALCcontext* context) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (alcGetContextsDevice(context) == _device && _contexts > 0) {
        --_contexts;
    }
    alcDestroyContext(context);
}

int LoopbackMixer::addStream(Feed feed) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Stream numbers start at 1 and are never reused.
    const int stream = _nextStream++;
    _streams.emplace(stream, std::move(feed));
    return stream;
}

void LoopbackMixer::removeStream(int stream) {
    std::lock_guard<std::mutex> lock(_mutex);
    _streams.erase(stream);
}

void LoopbackMixer::mixUntil(int64_t frame) {
    std::lock_guard<std::mutex> lock(_mutex);
    // Catches up in stretches of at most 4096 frames: from 0 to 10000 that is 4096, 4096, then
    // 1808. Feeds run with the mutex held, so a feed must not call back into the mixer's locking
    // methods.
    while (_mixedFrames < frame) {
        const int64_t frames = std::min(frame - _mixedFrames, kFramesPerStretch);
        for (const auto& stream : _streams) {
            stream.second();
        }
        // Without a device and at least one context, silence is written instead, so the capture
        // still keeps time.
        if (_device != nullptr && _contexts > 0) {
            alcRenderSamplesSOFT(_device, _samples.data(), static_cast<ALCsizei>(frames));
        } else {
            std::fill_n(_samples.begin(), frames * kChannels, int16_t{0});
        }
        if (_capture != nullptr) {
            _capture->append(_samples.data(), static_cast<size_t>(frames));
        }
        _mixedFrames += frames;
    }
}

int64_t LoopbackMixer::mixedFrames() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _mixedFrames;
}

void LoopbackMixer::mixInRealTime() {
    const auto start = std::chrono::steady_clock::now();
    // Splitting the elapsed time into whole seconds and a remainder keeps the product from
    // overflowing. For 1.5 s this gives 1 × 44100 + 500000000 × 44100 / 10^9 = 66150 frames.
    const auto due = [start] {
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                .count();
        return elapsed / kNanosecondsPerSecond * kSampleRate +
               elapsed % kNanosecondsPerSecond * kSampleRate / kNanosecondsPerSecond;
    };
    bool quit = false;
    while (!quit) {
        {
            std::unique_lock<std::mutex> lock(_mutex);
            // True once _quit is set, false on timeout; either way one more mix runs before the
            // loop tests `quit`.
            quit = _wake.wait_for(lock, kRealTimeStep, [this] { return _quit; });
        }
        // Up to the moment it ends too, so the capture lasts as long as the run.
        mixUntil(due());
    }
}

}  // namespace host
