/*
 * Spawn runs two actions on one target with the same progress t. Its duration is the longer of the
 * two, and the constructor pads the shorter one with a trailing DelayTime inside a Sequence. Both
 * children therefore finish together, and one t drives both. Start, stop and update are forwarded
 * to both children in turn. Longer lists are folded into nested pairs.
 */
#include "tessera/2d/Spawn.h"

#include <algorithm>

#include "tessera/2d/ActionList.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/Sequence.h"

namespace tessera {

Spawn* Spawn::createFromList(std::initializer_list<FiniteTimeAction*> actions) {
    return foldActionList(actions, &Spawn::createWithTwoActions, "Spawn::create");
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (one == nullptr || two == nullptr) {
        return nullptr;
    }
    return autoreleased(new Spawn(one, two));
}

Spawn::Spawn(FiniteTimeAction* one, FiniteTimeAction* two)
    : ActionInterval(std::max(one->getDuration(), two->getDuration())), _one(one), _two(two) {
    float oneDuration = one->getDuration();
    float twoDuration = two->getDuration();
    // Example: for 2 s and 0.5 s, the Spawn lasts 2 s and _two becomes the short action followed
    // by a 1.5 s delay. At t = 0.25 the short action has just finished.
    if (oneDuration > twoDuration) {
        _two = Sequence::createWithTwoActions(two, DelayTime::create(oneDuration - twoDuration));
    } else if (oneDuration < twoDuration) {
        _one = Sequence::createWithTwoActions(one, DelayTime::create(twoDuration - oneDuration));
    }
    // Retains are taken after any padding, so what is held is the action that is actually run,
    // possibly the wrapping Sequence.
    _one->retain();
    _two->retain();
}

Spawn::~Spawn() {
    _one->release();
    _two->release();
}

Spawn* Spawn::reverse() {
    return createWithTwoActions(_one->reverse(), _two->reverse());
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(_one->clone(), _two->clone());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _one->startWithTarget(target);
    _two->startWithTarget(target);
}

void Spawn::stop() {
    _one->stop();
    _two->stop();
    ActionInterval::stop();
}

void Spawn::update(float t) {
    _one->update(t);
    _two->update(t);
}

}  // namespace tessera
