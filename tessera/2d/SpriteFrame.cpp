/*
 * Builds sprite frames that name a rectangle of a texture, together with the offset and untrimmed
 * size that place a trimmed picture, and keeps each value in pixels and in points. Every
 * initialiser funnels into setPixelValues. It converts the pixel values to points with the
 * director's content scale factor as read at that moment, so a later change of the factor leaves
 * existing frames as they were. The texture is either held by the frame or, for frames made from a
 * file name, looked up in the texture cache on each getTexture call. Clones share the texture and
 * copy the file name.
 */
#include "tessera/2d/SpriteFrame.h"

#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/Director.h"

namespace tessera {

namespace {

float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

// Scales every component, so a factor of 2 turns (10, 20, 30, 40) into (20, 40, 60, 80).
Rect toPixels(const Rect& rect, float factor) {
    return Rect(rect.origin.x * factor, rect.origin.y * factor, rect.size.width * factor,
                rect.size.height * factor);
}

Rect toPoints(const Rect& rect, float factor) {
    return Rect(rect.origin.x / factor, rect.origin.y / factor, rect.size.width / factor,
                rect.size.height / factor);
}

}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    auto* frame = new SpriteFrame();
    return autoreleaseIfInitialised(frame, frame->initWithTexture(texture, rect));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                            const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    auto* frame = new SpriteFrame();
    return autoreleaseIfInitialised(
        frame, frame->initWithTexture(texture, rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels));
}

SpriteFrame::~SpriteFrame() {
    if (_texture != nullptr) {
        _texture->release();
    }
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rect) {
    // The rectangle goes from points to pixels here and back to points in setPixelValues, so with
    // an unchanged factor getRect returns rect itself; the untrimmed size is the rectangle's size
    // and the offset is zero.
    const Rect rectInPixels = toPixels(rect, contentScaleFactor());
    return initWithTexture(texture, rectInPixels, false, Vec2(0.0f, 0.0f), rectInPixels.size);
}

bool SpriteFrame::initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                  const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    setTexture(texture);
    setPixelValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

bool SpriteFrame::initWithTextureFilename(const std::string& fileName, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels) {
    // Drops any texture held before, so getTexture falls through to the cache by the file name.
    setTexture(nullptr);
    _textureFilename = fileName;
    setPixelValues(rectInPixels, rotated, offsetInPixels, untrimmedSizeInPixels);
    return true;
}

void SpriteFrame::setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                                 const Size& untrimmedSizeInPixels) {
    const float factor = contentScaleFactor();
    _rectInPixels = rectInPixels;
    _rect = toPoints(rectInPixels, factor);
    _offsetInPixels = offsetInPixels;
    // Divided by the same factor as the rectangle, so an offset of (4, -2) pixels at factor 2 is
    // (2, -1) points.
    _offset = Vec2(offsetInPixels.x / factor, offsetInPixels.y / factor);
    _untrimmedSizeInPixels = untrimmedSizeInPixels;
    _untrimmedSize = Size(untrimmedSizeInPixels.width / factor, untrimmedSizeInPixels.height / factor);
    _rotated = rotated;
}

Texture2D* SpriteFrame::getTexture() {
    if (_texture != nullptr) {
        return _texture;
    }
    if (!_textureFilename.empty()) {
        // The cached texture is not stored in the frame, so each call looks it up again.
        return Director::getInstance()->getTextureCache()->addImage(_textureFilename);
    }
    return nullptr;
}

void SpriteFrame::setTexture(Texture2D* texture) {
    setRetained(_texture, texture);
}

SpriteFrame* SpriteFrame::clone() const {
    auto* frame = new SpriteFrame();
    // Copies the file name and pixel values first; because initWithTextureFilename clears the
    // texture, the setTexture after it is what shares the texture.
    frame->initWithTextureFilename(_textureFilename, _rectInPixels, _rotated, _offsetInPixels,
                                   _untrimmedSizeInPixels);
    frame->setTexture(_texture);
    frame->autorelease();
    return frame;
}

}  // namespace tessera
