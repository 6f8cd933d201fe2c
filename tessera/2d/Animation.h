#pragma once

#include <cstdint>
#include <string>

#include "tessera/foundation/Clonable.h"
#include "tessera/foundation/Ref.h"
#include "tessera/foundation/RefVector.h"

namespace tessera {

class AnimationFrame;
class SpriteFrame;

// Pictures shown one after another: each frame lasts its delay units times
// the delay per unit, and the whole runs `loops` times.
class Animation : public Ref, public Clonable {
public:
    // No frames, a delay per unit of 0, one loop.
    static Animation* create();
    static Animation* create(const RefVector<AnimationFrame>& frames, float delayPerUnit, uint32_t loops);

    bool initWithAnimationFrames(const RefVector<AnimationFrame>& frames, float delayPerUnit, uint32_t loops);

    // Appends the frame for one delay unit.
    void addSpriteFrame(SpriteFrame* spriteFrame);
    // Appends the whole picture of the file for one delay unit. A file that
    // gives no texture adds no frame and is logged.
    void addSpriteFrameWithFile(const std::string& fileName);

    // Seconds of one loop.
    float getDuration() const { return _totalDelayUnits * _delayPerUnit; }
    float getTotalDelayUnits() const { return _totalDelayUnits; }
    // Seconds.
    float getDelayPerUnit() const { return _delayPerUnit; }
    void setDelayPerUnit(float delayPerUnit) { _delayPerUnit = delayPerUnit; }
    uint32_t getLoops() const { return _loops; }
    void setLoops(uint32_t loops) { _loops = loops; }
    // Whether the sprite shows its earlier picture again when the animation stops.
    bool getRestoreOriginalFrame() const { return _restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restoreOriginalFrame) { _restoreOriginalFrame = restoreOriginalFrame; }
    const RefVector<AnimationFrame>& getFrames() const { return _frames; }

    // Shares the frames.
    Animation* clone() const override;

private:
    Animation() = default;

    float _totalDelayUnits = 0.0f;
    float _delayPerUnit = 0.0f;
    RefVector<AnimationFrame> _frames;
    bool _restoreOriginalFrame = false;
    uint32_t _loops = 1;
};

}  // namespace tessera
