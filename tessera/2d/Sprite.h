#pragma once

#include <cstddef>
#include <string>

#include "tessera/2d/Node.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/TextureProtocol.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Rect.h"

namespace tessera {

class SpriteFrame;
class Texture2D;

// Draws a rectangle of a texture: one quad in node space, filled from the
// texture rectangle, and handed to the renderer each frame unless the sprite
// lies outside the window. Sprites of one texture, program and blend pair
// drawn one after another go into one draw call.
//
// A trimmed picture keeps its untrimmed size as the content size; its quad
// sits inside that box where the frame's offset puts it.
class Sprite : public Node, public TextureProtocol {
public:
    // Null when the file gives no texture.
    static Sprite* create(const std::string& fileName);

    ~Sprite() override;

    std::string description() const override;

    // No texture: the white texture, with a zero rectangle.
    bool init() override;
    // The whole texture.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // The rectangle in points; a null texture stands for the white one.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* spriteFrame);
    // From the sprite-frame cache.
    virtual bool initWithSpriteFrameName(const std::string& spriteFrameName);
    virtual bool initWithFile(const std::string& fileName);
    virtual bool initWithFile(const std::string& fileName, const Rect& rect);

    // Null stands for a 2 x 2 white texture, shared through the texture cache.
    void setTexture(Texture2D* texture) override;
    // The file's whole picture; a file that gives no texture shows the whole
    // white texture and is logged.
    virtual void setTexture(const std::string& fileName);
    Texture2D* getTexture() const override { return _texture; }

    // Not rotated, untrimmed.
    virtual void setTextureRect(const Rect& rect);
    // The rectangle in points. The untrimmed size becomes the content size.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Sets the rectangle only: no texture coordinates, no positions.
    virtual void setVertexRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    bool isTextureRectRotated() const { return _rectRotated; }
    // The quad's lower-left corner in the content box.
    const Vec2& getOffsetPosition() const { return _offsetPosition; }
    // In node space.
    const V3F_C4B_T2F_Quad& getQuad() const { return _quad; }

    // From the sprite-frame cache; an unknown name changes nothing.
    virtual void setSpriteFrame(const std::string& spriteFrameName);
    virtual void setSpriteFrame(SpriteFrame* spriteFrame);
    virtual void setDisplayFrame(SpriteFrame* spriteFrame);
    // Whether the frame has the sprite's rectangle, texture and offset.
    virtual bool isFrameDisplayed(SpriteFrame* spriteFrame) const;
    // A new frame of what the sprite shows now.
    virtual SpriteFrame* getSpriteFrame() const;
    virtual SpriteFrame* getDisplayFrame() const;
    // Shows that frame of the named animation of the animation cache; an
    // unknown name or index changes nothing.
    virtual void setDisplayFrameWithAnimationName(const std::string& animationName, size_t frameIndex);

    // Mirrors the picture left to right; the quad does not move.
    void setFlippedX(bool flippedX);
    bool isFlippedX() const { return _flippedX; }

    // When set, the vertex colours are multiplied by the opacity, as a
    // texture with premultiplied alpha needs.
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return _opacityModifyRGB; }
    void updateColor() override;

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // Culls only when the transform changed; otherwise the last answer holds.
    void draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) override;

protected:
    Sprite() = default;

    // The rectangle in points.
    virtual void setTextureCoords(const Rect& rect);
    // Premultiplied alpha: (ONE, ONE_MINUS_SRC_ALPHA) with opacity modifying
    // the colours; otherwise (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) without.
    virtual void updateBlendFunc();

private:
    void setQuadPositions();

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Texture2D* _texture = nullptr;
    QuadCommand _quadCommand;
    Rect _rect;
    bool _rectRotated = false;
    Vec2 _offsetPosition;
    Vec2 _unflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad _quad{};
    bool _opacityModifyRGB = true;
    bool _flippedX = false;
    bool _insideBounds = true;
};

}  // namespace tessera
