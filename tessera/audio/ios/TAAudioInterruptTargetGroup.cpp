#include "tessera/audio/ios/TAAudioInterruptTargetGroup.h"

#include <algorithm>

namespace TesseraAudio {

namespace {
constexpr size_t kInitialCapacity = 32;
}  // namespace

TAAudioInterruptTargetGroup::TAAudioInterruptTargetGroup() {
    _children.reserve(kInitialCapacity);
}

TAAudioInterruptTargetGroup::~TAAudioInterruptTargetGroup() {
    for (TAAudioInterruptProtocol* child : _children) {
        child->release();
    }
}

void TAAudioInterruptTargetGroup::addAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    target->setMute(_mute);
    target->setEnabled(_enabled);
    target->retain();
    _children.push_back(target);
}

void TAAudioInterruptTargetGroup::removeAudioInterruptTarget(TAAudioInterruptProtocol* target) {
    const auto found = std::find(_children.begin(), _children.end(), target);
    if (found != _children.end()) {
        _children.erase(found);
        target->release();
    }
}

void TAAudioInterruptTargetGroup::setMute(bool muted) {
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
