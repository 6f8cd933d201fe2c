#pragma once

#include <functional>
#include <string>
#include <vector>

namespace host {

// How the application's sound goes with other applications' sound.
enum class AudioSessionCategory { Ambient, SoloAmbient, Playback, PlayAndRecord };

// The application's audio session: its category, whether it is active, and
// the interruptions (a call, an alarm) that take the sound away for a while.
// A desktop has no interruptions, no other application's sound and never
// refuses the session; tests make them happen with the injecting operations.
// Main thread only.
class AudioSession {
public:
    // Told when an interruption begins and ends: the owner of the sound.
    class Delegate {
    public:
        virtual void beginInterruption() = 0;
        virtual void endInterruption() = 0;

    protected:
        ~Delegate() = default;
    };

    // Told too: the players, which pause themselves as one begins.
    class InterruptionListener {
    public:
        virtual void audioSessionInterruptionBegan() = 0;
        virtual void audioSessionInterruptionEnded() = 0;

    protected:
        ~InterruptionListener() = default;
    };

    static AudioSession& shared();

    AudioSession() = default;
    AudioSession(const AudioSession&) = delete;
    AudioSession& operator=(const AudioSession&) = delete;

    Delegate* delegate() const { return _delegate; }
    void setDelegate(Delegate* delegate) { _delegate = delegate; }

    AudioSessionCategory category() const { return _category; }
    bool setCategory(AudioSessionCategory category);
    bool isActive() const { return _active; }
    // False, leaving the state as it was, while refusals are pending.
    bool setActive(bool active);
    bool isOtherAudioPlaying() const { return _otherAudioPlaying; }
    // Where the sound goes; empty would mean nowhere.
    std::string audioRoute() const { return "Speaker"; }
    // The wait between two tries to take the session back.
    void sleep(double seconds) const;

    void addInterruptionListener(InterruptionListener* listener);
    void removeInterruptionListener(InterruptionListener* listener);

    // The players hear the beginning first and the end last, so that the
    // delegate has taken the session back before any of them plays again.
    void beginInterruption();
    void endInterruption();
    void setOtherAudioPlaying(bool playing) { _otherAudioPlaying = playing; }
    // The next `count` activations fail.
    void refuseActivations(int count) { _refusedActivations = count; }
    // Replaces the real sleep; null puts it back.
    void setSleeper(std::function<void(double)> sleeper) { _sleeper = std::move(sleeper); }

private:
    bool isListening(InterruptionListener* listener) const;

    Delegate* _delegate = nullptr;
    AudioSessionCategory _category = AudioSessionCategory::SoloAmbient;
    bool _active = false;
    bool _otherAudioPlaying = false;
    int _refusedActivations = 0;
    std::function<void(double)> _sleeper;
    std::vector<InterruptionListener*> _listeners;
};

}  // namespace host
