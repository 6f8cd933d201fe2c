/*
 * Sequence joins two actions in time. Its duration is the sum of theirs, and startWithTarget
 * stores _split, the first action's share of that duration. Each update maps the overall progress
 * t onto one child's own progress. When t crosses the split in either direction, the child being
 * left is driven to its end (or back to 0) and stopped before the other child is started. _last
 * records which child was updated last, so stop reaches the running child. Longer lists are folded
 * into nested pairs by createFromList.
 */
#include "tessera/2d/Sequence.h"

#include "tessera/2d/ActionList.h"

namespace tessera {

namespace {
constexpr int kNone = -1;
constexpr int kFirst = 0;
constexpr int kSecond = 1;
}  // namespace

Sequence* Sequence::createFromList(std::initializer_list<FiniteTimeAction*> actions) {
    return foldActionList(actions, &Sequence::createWithTwoActions, "Sequence::create");
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (first == nullptr || second == nullptr) {
        return nullptr;
    }
    return autoreleased(new Sequence(first, second));
}

Sequence::Sequence(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(first->getDuration() + second->getDuration()), _actions{first, second} {
    first->retain();
    second->retain();
}

Sequence::~Sequence() {
    _actions[kFirst]->release();
    _actions[kSecond]->release();
}

Sequence* Sequence::reverse() {
    // The order is swapped so that the reversed second action plays first.
    return createWithTwoActions(_actions[kSecond]->reverse(), _actions[kFirst]->reverse());
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(_actions[kFirst]->clone(), _actions[kSecond]->clone());
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Example: a 1 s action followed by a 3 s action gives a 4 s sequence and _split = 0.25.
    _split = _actions[kFirst]->getDuration() / _duration;
    _last = kNone;
}

void Sequence::stop() {
    if (_last != kNone) {
        _actions[_last]->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    int found = kFirst;
    float localProgress = 0.0f;
    // With _split = 0.25, t = 0.1 gives first-action progress 0.4, and t = 0.5 gives second-action
    // progress (0.5 - 0.25) / 0.75 = 1/3. A zero split or a split of 1 yields progress 1, which
    // avoids dividing by zero.
    if (t < _split) {
        localProgress = _split != 0.0f ? t / _split : 1.0f;
    } else {
        found = kSecond;
        localProgress = _split == 1.0f ? 1.0f : (t - _split) / (1.0f - _split);
    }

    if (found == kSecond) {
        if (_last == kNone) {
            // The first update already lay past the split: the first action
            // still gets its start and its end.
            _actions[kFirst]->startWithTarget(_target);
            _actions[kFirst]->update(1.0f);
            _actions[kFirst]->stop();
        } else if (_last == kFirst) {
            _actions[kFirst]->update(1.0f);
            _actions[kFirst]->stop();
        }
    } else if (_last == kSecond) {
        _actions[kSecond]->update(0.0f);
        _actions[kSecond]->stop();
    }

    // Once the current child reports done, later updates for it are skipped.
    if (found == _last && _actions[found]->isDone()) {
        return;
    }
    // A child is started only when control passes to it, not on every frame.
    if (found != _last) {
        _actions[found]->startWithTarget(_target);
    }
    _actions[found]->update(localProgress);
    _last = found;
}

}  // namespace tessera
