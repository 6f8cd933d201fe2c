/*
 * Passes mute and enable changes on to every member it holds, and brings each new member into line
 * with the group's current settings as it joins.
 */
#include "tessera/audio/ios/TAAudioInterruptTargetGroup.h"

namespace TesseraAudio {

namespace {
// A reserve hint only; more members grow the vector past it.
constexpr size_t kInitialCapacity = 32;
}  // namespace

TAAudioInterruptTargetGroup::TAAudioInterruptTargetGroup() {
    _children.reserve(kInitialCapacity);
}

void TAAudioInterruptTargetGroup::addAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    // A group already muted or turned off mutes or turns off whatever joins it.
    target->setMute(_mute);
    target->setEnabled(_enabled);
    _children.pushBack(target);
}

void TAAudioInterruptTargetGroup::removeAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    _children.eraseObject(target);
}

void TAAudioInterruptTargetGroup::setMute(bool muted) {
    // An unchanged value returns at once, so members set one by one keep their own settings until
    // the group's value really changes.
    if (muted == _mute) {
        return;
    }
    _mute = muted;
    for (TAAudioInterruptProtocol* child : _children) {
        child->setMute(muted);
    }
}

void TAAudioInterruptTargetGroup::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    for (TAAudioInterruptProtocol* child : _children) {
        child->setEnabled(enabled);
    }
}

}  // namespace TesseraAudio
