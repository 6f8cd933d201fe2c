#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tessera/2d/ActionInterval.h"

namespace tessera {

class Animation;
class SpriteFrame;

// Shows an animation's frames on a sprite, each from the point of the loop
// that the delay units of the frames before it reach; the target must be a
// sprite. With the animation's restore flag set the sprite shows its earlier
// picture again when the action stops.
class Animate : public ActionInterval {
public:
    // Null for a null animation.
    static Animate* create(Animation* animation);

    ~Animate() override;

    Animation* getAnimation() const { return _animation; }

    // The frames' clones in reverse order.
    Animate* reverse() override;
    // On a clone of the animation.
    Animate* clone() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Animate(Animation* animation);

    // Per frame, the progress within one loop at which it shows.
    std::vector<float> _splitTimes;
    size_t _nextFrame = 0;
    SpriteFrame* _origFrame = nullptr;
    uint32_t _executedLoops = 0;
    Animation* _animation;
};

}  // namespace tessera
