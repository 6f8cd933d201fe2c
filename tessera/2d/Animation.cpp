/*
 * Builds Animations and keeps the running total of their frames' delay units, which Animate uses
 * to place frames within a loop. Frames come from a vector given at creation, from single sprite
 * frames, or from a whole texture file loaded through the director's texture cache. Every frame
 * appended here counts as one delay unit.
 */
#include "tessera/2d/Animation.h"

#include "tessera/2d/AnimationFrame.h"
#include "tessera/2d/SpriteFrame.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"

namespace tessera {

Animation* Animation::create() {
    // The animation is autoreleased at once, so a caller that keeps it must retain it.
    auto* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::create(const RefVector<AnimationFrame>& frames, float delayPerUnit, uint32_t loops) {
    auto* animation = new Animation();
    // The result of initWithAnimationFrames is handed to autoreleaseIfInitialised together with
    // the new object.
    return autoreleaseIfInitialised(animation,
                                    animation->initWithAnimationFrames(frames, delayPerUnit, loops));
}

bool Animation::initWithAnimationFrames(const RefVector<AnimationFrame>& frames, float delayPerUnit,
                                        uint32_t loops) {
    // The total is summed onto the field, which is 0 for an animation made by create; for example,
    // frames of 1, 2 and 1 units give a total of 4.
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    _frames = frames;
    for (AnimationFrame* frame : _frames) {
        _totalDelayUnits += frame->getDelayUnits();
    }
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* spriteFrame) {
    // The frame gets empty user info, and the total grows by the same single unit so the two stay
    // in step.
    _frames.pushBack(AnimationFrame::create(spriteFrame, 1.0f, ValueMap()));
    _totalDelayUnits += 1.0f;
}

void Animation::addSpriteFrameWithFile(const std::string& fileName) {
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(fileName);
    if (texture == nullptr) {
        log("Animation::addSpriteFrameWithFile: no frame for \"%s\", which gives no texture",
            fileName.c_str());
        return;
    }
    const Size size = texture->getContentSize();
    // The frame covers the texture's whole content size, starting at the origin.
    addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height)));
}

// The frames vector is copied, so the frame objects are shared. The restore flag is copied
// separately because create does not take it.
Animation* Animation::clone() const {
    Animation* animation = create(_frames, _delayPerUnit, _loops);
    animation->setRestoreOriginalFrame(_restoreOriginalFrame);
    return animation;
}

}  // namespace tessera
