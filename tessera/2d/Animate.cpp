/*
 * Plays an Animation's frames on a Sprite target. The constructor works out, once, a split time
 * for each frame: the fraction of one loop at which that frame appears. update turns the action's
 * overall progress into a loop number and a progress within the loop, then moves _nextFrame past
 * every frame whose split time has been reached. startWithTarget resets the frame cursor and loop
 * count and, when the animation's restore flag is set, keeps a reference to the sprite's current
 * frame so that stop can show it again. The action holds one reference to its animation for as
 * long as it lives.
 */
#include "tessera/2d/Animate.h"

#include <algorithm>
#include <cmath>

#include "tessera/2d/Animation.h"
#include "tessera/2d/AnimationFrame.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/SpriteFrame.h"

namespace tessera {

namespace {

// Seconds of one loop, computed the same way as Animation::getDuration.
float loopDuration(const Animation* animation) {
    return animation->getTotalDelayUnits() * animation->getDelayPerUnit();
}

// The progress within a loop at which a frame shows, given the delay units of
// the frames before it.
float splitTime(float unitsBefore, float totalUnits, float singleDuration) {
    // With a positive loop length the formula reduces to unitsBefore / totalUnits. For frames of
    // 1, 2 and 1 units, unitsBefore runs 0, 1, 3 over a total of 4, giving split times 0, 0.25 and
    // 0.75.
    if (singleDuration > 0.0f) {
        return unitsBefore * (singleDuration / totalUnits) / singleDuration;
    }
    // A loop without length: the delay units alone still order the frames,
    // and frames that have none all show at the start.
    return totalUnits > 0.0f ? unitsBefore / totalUnits : 0.0f;
}

}  // namespace

Animate* Animate::create(Animation* animation) {
    // Returning here keeps the constructor from dereferencing a null animation.
    if (animation == nullptr) {
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

// The whole duration is one loop's seconds times the loop count. For example, 4 units at 0.1 s per
// unit over 3 loops gives 1.2 s, and a loop count of 0 gives a duration of 0.
Animate::Animate(Animation* animation)
    : ActionInterval(loopDuration(animation) * static_cast<float>(animation->getLoops())),
      _animation(animation) {
    // The constructor takes one reference, which the destructor gives back.
    animation->retain();
    const float singleDuration = loopDuration(animation);
    const float totalUnits = animation->getTotalDelayUnits();
    _splitTimes.reserve(animation->getFrames().size());
    float unitsBefore = 0.0f;
    // Each frame's split time is taken before its own units are added, so the first frame always
    // starts at progress 0.
    for (AnimationFrame* frame : animation->getFrames()) {
        _splitTimes.push_back(splitTime(unitsBefore, totalUnits, singleDuration));
        unitsBefore += frame->getDelayUnits();
    }
}

Animate::~Animate() {
    // The sprite frame kept for restoring is held only while the restore flag was set at start.
    if (_origFrame != nullptr) {
        _origFrame->release();
    }
    _animation->release();
}

// The frames are cloned and reversed into a new animation that keeps the delay per unit, the loop
// count and the restore flag; the new Animate then holds that animation.
Animate* Animate::reverse() {
    const RefVector<AnimationFrame>& frames = _animation->getFrames();
    RefVector<AnimationFrame> reversed;
    reversed.reserve(frames.size());
    for (size_t index = frames.size(); index > 0; --index) {
        reversed.pushBack(frames.at(index - 1)->clone());
    }
    Animation* animation = Animation::create(reversed, _animation->getDelayPerUnit(), _animation->getLoops());
    animation->setRestoreOriginalFrame(_animation->getRestoreOriginalFrame());
    return create(animation);
}

Animate* Animate::clone() const {
    // Animation::clone shares the frame objects, so the two actions show the same AnimationFrames.
    return create(_animation->clone());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Releasing the kept frame first lets the same action be started again without leaking the
    // earlier reference.
    if (_origFrame != nullptr) {
        _origFrame->release();
        _origFrame = nullptr;
    }
    if (_animation->getRestoreOriginalFrame()) {
        // The target is cast to Sprite without a check, so a target of any other type is not
        // supported here.
        _origFrame = static_cast<Sprite*>(target)->getSpriteFrame();
        _origFrame->retain();
    }
    // Resetting the cursor makes the first frame show again on every start.
    _nextFrame = 0;
    _executedLoops = 0;
}

void Animate::stop() {
    if (_animation->getRestoreOriginalFrame() && _target != nullptr && _origFrame != nullptr) {
        static_cast<Sprite*>(_target)->setSpriteFrame(_origFrame);
    }
    ActionInterval::stop();
}

void Animate::update(float t) {
    // Progress is scaled only below 1. For example, with 3 loops and t = 0.5, t becomes 1.5, loop
    // 1 is newer than the 0 loops already run, so the cursor resets and 0.5 is the progress within
    // the loop. At t = 1 the value is left as it is, so the remaining frames of the current loop
    // are all shown.
    if (t < 1.0f) {
        t *= static_cast<float>(_animation->getLoops());
        const auto loopNumber = static_cast<uint32_t>(t);
        if (loopNumber > _executedLoops) {
            _nextFrame = 0;
            ++_executedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    // Frames added to the animation after this action was made have no split time.
    const RefVector<AnimationFrame>& frames = _animation->getFrames();
    const size_t frameCount = std::min(frames.size(), _splitTimes.size());
    auto* sprite = static_cast<Sprite*>(_target);
    // Every frame whose split time has passed is set in order, so after a large time step the
    // sprite is left showing the last frame that was reached.
    while (_nextFrame < frameCount && _splitTimes[_nextFrame] <= t) {
        sprite->setSpriteFrame(frames.at(_nextFrame)->getSpriteFrame());
        ++_nextFrame;
    }
}

}  // namespace tessera
