/*
 * Stands in for a platform audio session on a desktop. Category and activation are simply stored,
 * refusals injected by tests are counted down, and interruptions happen only when
 * beginInterruption or endInterruption is called. Those calls notify the listeners and the
 * delegate in opposite orders.
 */
#include "host/audio/AudioSession.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace host {

AudioSession& AudioSession::shared() {
    // Allocated once on the heap and never deleted, so it is not destroyed at exit.
    static AudioSession* session = new AudioSession();
    return *session;
}

bool AudioSession::setCategory(AudioSessionCategory category) {
    _category = category;
    return true;
}

bool AudioSession::setActive(bool active) {
    // Each pending refusal consumes one call, whatever `active` asks for. After
    // refuseActivations(2), the first two calls return false and the third takes effect.
    if (_refusedActivations > 0) {
        --_refusedActivations;
        return false;
    }
    _active = active;
    return true;
}

void AudioSession::sleep(double seconds) const {
    // A sleeper set by a test replaces the real wait entirely.
    if (_sleeper) {
        _sleeper(seconds);
        return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void AudioSession::addInterruptionListener(InterruptionListener* listener) {
    _listeners.push_back(listener);
}

void AudioSession::removeInterruptionListener(InterruptionListener* listener) {
    // Every copy of the pointer is removed, not just the first.
    _listeners.erase(std::remove(_listeners.begin(), _listeners.end(), listener), _listeners.end());
}

void AudioSession::beginInterruption() {
    // A listener may leave while another is told.
    const std::vector<InterruptionListener*> listeners = _listeners;
    for (InterruptionListener* listener : listeners) {
        // Rechecked against the live list, so a listener removed by an earlier one during this
        // loop is not called.
        if (isListening(listener)) {
            listener->audioSessionInterruptionBegan();
        }
    }
    if (_delegate != nullptr) {
        _delegate->beginInterruption();
    }
}

// The delegate comes first here but last in beginInterruption.
void AudioSession::endInterruption() {
    if (_delegate != nullptr) {
        _delegate->endInterruption();
    }
    const std::vector<InterruptionListener*> listeners = _listeners;
    for (InterruptionListener* listener : listeners) {
        if (isListening(listener)) {
            listener->audioSessionInterruptionEnded();
        }
    }
}

bool AudioSession::isListening(InterruptionListener* listener) const {
    return std::find(_listeners.begin(), _listeners.end(), listener) != _listeners.end();
}

}  // namespace host
