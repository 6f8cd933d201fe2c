#pragma once

#include <AL/alc.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/audio/SoundPace.h"

namespace host {

class WaveFileWriter;

// The program mixes its sound itself, through OpenAL Soft's loopback device,
// instead of leaving it to a sound card's pace, and hands what it mixes to a
// capture file or to nobody. Headless, the game's clock asks for each frame's
// time of sound, so a run sounds the same every time and as long as the game
// ran; in a window, a thread of the mixer's asks in real time. While a mixer
// is installed, the sound devices come from it (see SoundDevice.h).
class LoopbackMixer {
public:
    using Feed = std::function<void()>;

    static constexpr int kSampleRate = 44100;

    // Null, with the reason in `error`, when OpenAL Soft offers no loopback
    // device. `capture` may be null: the sound is then thrown away.
    static std::unique_ptr<LoopbackMixer> create(SoundPace pace, std::unique_ptr<WaveFileWriter> capture,
                                                 std::string* error);
    ~LoopbackMixer();
    LoopbackMixer(const LoopbackMixer&) = delete;
    LoopbackMixer& operator=(const LoopbackMixer&) = delete;

    // The process's mixer, or none (null). Install before the first OpenAL
    // call, and uninstall only once its device is closed.
    static void install(std::unique_ptr<LoopbackMixer> mixer);
    static LoopbackMixer* installed();
    // Headless, once a frame: mixes the sound up to the game's time, which is
    // `refreshes` refreshes of `refreshesPerSecond` after the launch.
    static void followGameClock(int64_t refreshes, int refreshesPerSecond);

    // The device to play on; one at a time. Null when one is open already or
    // OpenAL Soft refuses.
    ALCdevice* openDevice();
    void closeDevice(ALCdevice* device);
    bool owns(const ALCdevice* device) const;
    // Contexts on the device, made with the mixer's format. The device is
    // mixed only while it has one: OpenAL Soft sets a loopback device up as
    // its first context is made, and anew with each context made or
    // destroyed, which must not meet a mixing in progress.
    ALCcontext* createContext(ALCdevice* device);
    void destroyContext(ALCcontext* context);

    // A stream whose queue is topped up by `feed` right before each stretch
    // is mixed, so that it never runs dry while the mixing outruns real time.
    // Returns the stream's number, for removeStream.
    int addStream(Feed feed);
    void removeStream(int stream);

    // Mixes the sound up to `frame` frames (at kSampleRate) after the start;
    // silence while no device is open.
    void mixUntil(int64_t frame);
    int64_t mixedFrames() const;
    SoundPace pace() const { return _pace; }

private:
    LoopbackMixer(SoundPace pace, std::unique_ptr<WaveFileWriter> capture);
    void mixInRealTime();

    const SoundPace _pace;
    mutable std::mutex _mutex;
    std::unique_ptr<WaveFileWriter> _capture;
    ALCdevice* _device = nullptr;
    int _contexts = 0;
    std::map<int, Feed> _streams;
    int _nextStream = 1;
    int64_t _mixedFrames = 0;
    std::vector<int16_t> _samples;

    std::condition_variable _wake;
    bool _quit = false;
    std::thread _thread;
};

}  // namespace host
