/*
 * A sprite holds one retained texture and a quad whose corners, texture coordinates and colours
 * are rebuilt by its setters. setTextureRect sets the content size, the rectangle, the texture
 * coordinates and the quad position. setSpriteFrame feeds it a frame's rectangle, rotation, offset
 * and untrimmed size, while setTexture and updateBlendFunc keep blending and premultiplied colours
 * in step with the texture. A null texture is replaced by a 2 x 2 white texture that is made once
 * and kept in the texture cache. draw re-culls against the window only when the transform changes,
 * then queues the quad as one quad command.
 */
#include "tessera/2d/Sprite.h"

#include <utility>
#include <vector>

#include "tessera/2d/Animation.h"
#include "tessera/2d/AnimationCache.h"
#include "tessera/2d/AnimationFrame.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/SpriteFrame.h"
#include "tessera/2d/SpriteFrameCache.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

// Cache key under which the shared white texture is stored, so all sprites without a texture reuse
// one texture.
const char* const kWhiteTextureKey = "/te_2x2_white_image";
constexpr int kWhiteTextureSide = 2;

TextureCache* textureCache() {
    return Director::getInstance()->getTextureCache();
}

float contentScaleFactor() {
    return Director::getInstance()->getContentScaleFactor();
}

Rect wholeTexture(const Texture2D* texture) {
    const Size size = texture->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height);
}

Texture2D* whiteTexture() {
    // An earlier call may already have made the white texture. Otherwise 16 bytes of 0xFF (2 x 2
    // pixels, 4 bytes each) are turned into an image and then a texture.
    if (Texture2D* texture = textureCache()->getTextureForKey(kWhiteTextureKey)) {
        return texture;
    }
    const std::vector<unsigned char> pixels(kWhiteTextureSide * kWhiteTextureSide * 4, 0xFF);
    auto* image = new Image();
    Texture2D* texture = nullptr;
    if (image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), kWhiteTextureSide,
                               kWhiteTextureSide, 8, false)) {
        texture = textureCache()->addImage(image, kWhiteTextureKey);
    }
    // The local image reference is dropped whether or not the texture was made. The result is null
    // if the image could not be initialised.
    image->release();
    return texture;
}

}  // namespace

Sprite* Sprite::create(const std::string& fileName) {
    auto* sprite = new Sprite();
    return autoreleaseIfInitialised(sprite, sprite->initWithFile(fileName));
}

Sprite::~Sprite() {
    // Balances the reference taken by setRetained in setTexture.
    if (_texture != nullptr) {
        _texture->release();
    }
}

std::string Sprite::description() const {
    return "<Sprite | Tag = " + std::to_string(_tag) +
           ", TextureID = " + std::to_string(_texture != nullptr ? _texture->getName() : 0) + ">";
}

// Creation

bool Sprite::init() {
    return initWithTexture(nullptr, Rect(), false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // A null texture gets a zero rectangle here and the white texture in setTexture.
    return initWithTexture(texture, texture != nullptr ? wholeTexture(texture) : Rect());
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) {
        return false;
    }
    // The blend function and opacity flag set here are only defaults; setTexture calls
    // updateBlendFunc, which sets them from the texture.
    _opacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    _flippedX = false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _offsetPosition = Vec2(0.0f, 0.0f);

    _quad = V3F_C4B_T2F_Quad{};
    const Color4B white(255, 255, 255, 255);
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = white;

    setShaderProgram(ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP"));
    // The texture must be set before setTextureRect, because setTextureCoords needs the texture's
    // pixel size and does nothing without a texture.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame == nullptr) {
        return false;
    }
    // The frame is applied after init so that its offset, rotation and untrimmed size override the
    // plain rectangle. The result still reports whether init succeeded.
    const bool initialised = initWithTexture(spriteFrame->getTexture(), spriteFrame->getRect());
    setSpriteFrame(spriteFrame);
    return initialised;
}

bool Sprite::initWithSpriteFrameName(const std::string& spriteFrameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName);
    return frame != nullptr && initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& fileName) {
    Texture2D* texture = textureCache()->addImage(fileName);
    return texture != nullptr && initWithTexture(texture, wholeTexture(texture));
}

bool Sprite::initWithFile(const std::string& fileName, const Rect& rect) {
    Texture2D* texture = textureCache()->addImage(fileName);
    return texture != nullptr && initWithTexture(texture, rect);
}

// Texture and picture

void Sprite::setTexture(Texture2D* texture) {
    if (texture == nullptr) {
        texture = whiteTexture();
    }
    // Setting the same texture again returns early, leaving the reference count and blend settings
    // untouched.
    if (texture == _texture) {
        return;
    }
    // The held reference moves to the new texture, and blending is then chosen from that texture's
    // premultiplied alpha.
    setRetained(_texture, texture);
    updateBlendFunc();
}

void Sprite::setTexture(const std::string& fileName) {
    Texture2D* texture = textureCache()->addImage(fileName);
    if (texture == nullptr) {
        log("Sprite::setTexture: \"%s\" gives no texture; showing the white texture", fileName.c_str());
    }
    setTexture(texture);
    // This is null only when the white texture could not be made either. In that case the
    // rectangle is left as it was.
    if (_texture != nullptr) {
        setTextureRect(wholeTexture(_texture));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // The rotation flag must be stored first, because setTextureCoords reads it. setQuadPositions
    // runs last, because it needs both _rect and _offsetPosition.
    _rectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // Example: content 100 x 80, rectangle 60 x 40 and frame offset (5, -3) give (5 + 20, -3 + 20)
    // = (25, 17). Flipped, the x offset becomes -5 and gives (15, 17).
    Vec2 offset = _unflippedOffsetPositionFromCenter;
    if (_flippedX) {
        offset.x = -offset.x;
    }
    _offsetPosition = Vec2(offset.x + (_contentSize.width - _rect.size.width) / 2.0f,
                           offset.y + (_contentSize.height - _rect.size.height) / 2.0f);
    setQuadPositions();
}

void Sprite::setQuadPositions() {
    // The corners run from the offset to the offset plus the rectangle's size, all at z = 0.
    const float x1 = _offsetPosition.x;
    const float y1 = _offsetPosition.y;
    const float x2 = x1 + _rect.size.width;
    const float y2 = y1 + _rect.size.height;
    _quad.bl.vertices = {x1, y1, 0.0f};
    _quad.br.vertices = {x2, y1, 0.0f};
    _quad.tl.vertices = {x1, y2, 0.0f};
    _quad.tr.vertices = {x2, y2, 0.0f};
}

void Sprite::setVertexRect(const Rect& rect) {
    _rect = rect;
}

void Sprite::setTextureCoords(const Rect& rect) {
    if (_texture == nullptr) {
        return;
    }
    // Points become pixels before dividing by the texture's pixel size. Example: factor 2,
    // rectangle (10, 20, 30, 40) and a 256 x 128 texture give left 20/256, right 80/256, top
    // 40/128 and bottom 120/128.
    const float factor = contentScaleFactor();
    const float x = rect.origin.x * factor;
    const float y = rect.origin.y * factor;
    const float width = rect.size.width * factor;
    const float height = rect.size.height * factor;
    const float textureWidth = static_cast<float>(_texture->getPixelsWide());
    const float textureHeight = static_cast<float>(_texture->getPixelsHigh());

    // The texture's v axis runs downwards: a rectangle's top edge has the
    // smaller v.
    float left = x / textureWidth;
    float top = y / textureHeight;
    if (_rectRotated) {
        // Stored a quarter turn clockwise: the picture's up is the texture's
        // right, the picture's right the texture's down.
        float right = (x + height) / textureWidth;
        float bottom = (y + width) / textureHeight;
        if (_flippedX) {
            std::swap(top, bottom);
        }
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        float right = (x + width) / textureWidth;
        float bottom = (y + height) / textureHeight;
        if (_flippedX) {
            std::swap(left, right);
        }
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }
}

void Sprite::setSpriteFrame(const std::string& spriteFrameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(spriteFrameName)) {
        setSpriteFrame(frame);
    }
}

void Sprite::setSpriteFrame(SpriteFrame* spriteFrame) {
    // The offset is stored before setTextureRect, which uses it to place the quad.
    _unflippedOffsetPositionFromCenter = spriteFrame->getOffset();
    Texture2D* texture = spriteFrame->getTexture();
    if (texture != _texture) {
        setTexture(texture);
    }
    _rectRotated = spriteFrame->isRotated();
    setTextureRect(spriteFrame->getRect(), _rectRotated, spriteFrame->getUntrimmedSize());
}

void Sprite::setDisplayFrame(SpriteFrame* spriteFrame) {
    setSpriteFrame(spriteFrame);
}

bool Sprite::isFrameDisplayed(SpriteFrame* spriteFrame) const {
    const Texture2D* texture = spriteFrame->getTexture();
    // The textures are compared by getName rather than by pointer. A missing texture on either
    // side means the frame is not displayed.
    return spriteFrame->getRect().equals(_rect) && texture != nullptr && _texture != nullptr &&
           texture->getName() == _texture->getName() &&
           spriteFrame->getOffset().equals(_unflippedOffsetPositionFromCenter);
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The frame is built in pixels. Example: factor 2 turns a 10 x 20 point rectangle into 20 x 40
    // pixels, and the offset and content size are scaled the same way.
    const float factor = contentScaleFactor();
    const Rect rectInPixels(_rect.origin.x * factor, _rect.origin.y * factor, _rect.size.width * factor,
                            _rect.size.height * factor);
    return SpriteFrame::createWithTexture(_texture, rectInPixels, _rectRotated,
                                          _unflippedOffsetPositionFromCenter * factor,
                                          Size(_contentSize.width * factor, _contentSize.height * factor));
}

SpriteFrame* Sprite::getDisplayFrame() const {
    return getSpriteFrame();
}

void Sprite::setDisplayFrameWithAnimationName(const std::string& animationName, size_t frameIndex) {
    Animation* animation = AnimationCache::getInstance()->getAnimation(animationName);
    // An out-of-range index returns before at() could throw.
    if (animation == nullptr || frameIndex >= animation->getFrames().size()) {
        return;
    }
    setSpriteFrame(animation->getFrames().at(frameIndex)->getSpriteFrame());
}

void Sprite::setFlippedX(bool flippedX) {
    if (flippedX == _flippedX) {
        return;
    }
    _flippedX = flippedX;
    // Rebuilding with the current rectangle, rotation and content size recomputes the swapped
    // texture coordinates and the mirrored offset.
    setTextureRect(_rect, _rectRotated, _contentSize);
}

// Colour and blending

void Sprite::setOpacityModifyRGB(bool modify) {
    if (modify == _opacityModifyRGB) {
        return;
    }
    _opacityModifyRGB = modify;
    updateColor();
}

void Sprite::updateColor() {
    // Example: red 200 at opacity 128 gives 200 * 128 / 255 = 100.39, which becomes 100 when
    // opacity modifies the colours.
    Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    if (_opacityModifyRGB) {
        const float factor = static_cast<float>(_displayedOpacity) / 255.0f;
        colour.r = static_cast<uint8_t>(static_cast<float>(colour.r) * factor);
        colour.g = static_cast<uint8_t>(static_cast<float>(colour.g) * factor);
        colour.b = static_cast<uint8_t>(static_cast<float>(colour.b) * factor);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = colour;
}

void Sprite::updateBlendFunc() {
    if (_texture != nullptr && _texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        // setOpacityModifyRGB recolours the quad only if the flag actually changes.
        setOpacityModifyRGB(true);
    } else {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        setOpacityModifyRGB(false);
    }
}

// Drawing

void Sprite::draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) {
    if (transformUpdated) {
        // The culling result is kept in _insideBounds, so frames with an unchanged transform reuse
        // it.
        _insideBounds = renderer->checkVisibility(transform, _contentSize);
    }
    // Without a texture (the white one could not be made) there is nothing to draw.
    if (_insideBounds && _texture != nullptr) {
        // The command is a member, so the address passed to the renderer lives as long as the
        // sprite. It carries one quad, and its texture, program and blend function are what allow
        // consecutive sprites to be batched.
        _quadCommand.init(_globalZOrder, _texture->getName(), _shaderProgram, _blendFunc, &_quad, 1,
                          transform);
        renderer->addCommand(&_quadCommand);
    }
}

}  // namespace tessera
