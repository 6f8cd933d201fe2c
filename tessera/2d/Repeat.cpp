/*
 * Splits its progress into _times equal shares, one per repetition. update runs the inner action
 * within the current share; past a boundary it finishes the inner action, stops and restarts it,
 * and counts the repetition in _total, on which isDone relies.
 */
#include "tessera/2d/Repeat.h"

#include <cmath>

#include "tessera/2d/ActionInstant.h"

namespace tessera {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (action == nullptr) {
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)),
      _times(times),
      _innerIsInstant(dynamic_cast<ActionInstant*>(action) != nullptr),
      _innerAction(action) {
    // With no repetitions an instant action must not wrap round to 2^32 - 1
    // runs, which its zero share would all make in one frame.
    if (_innerIsInstant && _times > 0) {
        _times--;
    }
    action->retain();
}

Repeat::~Repeat() {
    _innerAction->release();
}

Repeat* Repeat::reverse() {
    return create(_innerAction->reverse(), _times);
}

Repeat* Repeat::clone() const {
    return create(_innerAction->clone(), _times);
}

float Repeat::repetitionShare() const {
    return _innerAction->getDuration() / _duration;
}

bool Repeat::isDone() const {
    return _total == _times;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    _nextBoundary = repetitionShare();
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (t < _nextBoundary) {
        // Progress within the first repetition: with 3 times, t = 0.2 gives 0.6.
        _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
        return;
    }

    const float share = repetitionShare();
    // With 3 times and a share of 1/3, t = 0.5 passes 1/3 once: _total becomes 1, the boundary
    // moves to 2/3 and the inner action gets (0.5 - 1/3) / (1/3) = 0.5.
    while (t > _nextBoundary && _total < _times) {
        _innerAction->update(1.0f);
        _total++;
        _innerAction->stop();
        _innerAction->startWithTarget(_target);
        _nextBoundary += share;
    }
    // At t = 1 the last boundary may equal t, which the strict comparison above leaves uncounted.
    if (t >= 1.0f && _total < _times) {
        _total++;
    }
    if (_innerIsInstant) {
        return;
    }
    if (_total == _times) {
        _innerAction->update(1.0f);
        _innerAction->stop();
    } else {
        // The progress within the repetition that began at the last boundary.
        _innerAction->update((t - (_nextBoundary - share)) / share);
    }
}

}  // namespace tessera
