/*
 * Holds one animation frame: a retained sprite frame, the number of delay units it lasts, and a
 * map of user info. setSpriteFrame moves the reference from the old frame to the new one, the
 * destructor gives back whatever frame is held, and clone deep-copies the sprite frame.
 */
#include "tessera/2d/AnimationFrame.h"

#include "tessera/2d/SpriteFrame.h"

namespace tessera {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const ValueMap& userInfo) {
    auto* frame = new AnimationFrame();
    return autoreleaseIfInitialised(frame, frame->initWithSpriteFrame(spriteFrame, delayUnits, userInfo));
}

AnimationFrame::~AnimationFrame() {
    if (_spriteFrame != nullptr) {
        _spriteFrame->release();
    }
}

bool AnimationFrame::initWithSpriteFrame(SpriteFrame* spriteFrame, float delayUnits,
                                         const ValueMap& userInfo) {
    // Going through the setter means the given sprite frame is retained.
    setSpriteFrame(spriteFrame);
    _delayUnits = delayUnits;
    _userInfo = userInfo;
    return true;
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame) {
    // Retaining the new frame before releasing the old one matters when both are the same object:
    // releasing it first could free it while it is still stored.
    if (spriteFrame != nullptr) {
        spriteFrame->retain();
    }
    if (_spriteFrame != nullptr) {
        _spriteFrame->release();
    }
    _spriteFrame = spriteFrame;
}

AnimationFrame* AnimationFrame::clone() const {
    // The sprite frame is dereferenced without a check, so cloning requires a frame to be set.
    return create(_spriteFrame->clone(), _delayUnits, _userInfo);
}

}  // namespace tessera
