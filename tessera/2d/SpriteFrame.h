#pragma once

#include <string>

#include "tessera/foundation/Clonable.h"
#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Ref.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

class Texture2D;

// A rectangle of a texture with what places a trimmed picture: the offset of
// the rectangle's centre from the untrimmed picture's centre, and the
// untrimmed size. Values are kept in pixels and in points (pixels divided by
// the director's content scale factor at initialisation).
class SpriteFrame : public Ref, public Clonable {
public:
    // The rectangle in points, not rotated, untrimmed.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                          const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    ~SpriteFrame() override;

    bool initWithTexture(Texture2D* texture, const Rect& rect);
    bool initWithTexture(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                         const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);
    // The texture is taken from the texture cache by the file name whenever
    // it is asked for.
    bool initWithTextureFilename(const std::string& fileName, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& untrimmedSizeInPixels);

    // The frame's own texture, else the cached texture of its file (not
    // kept by the frame), else null.
    Texture2D* getTexture();
    void setTexture(Texture2D* texture);

    const Rect& getRect() const { return _rect; }
    const Rect& getRectInPixels() const { return _rectInPixels; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getUntrimmedSize() const { return _untrimmedSize; }
    // The rectangle is stored turned 90 degrees clockwise in the texture.
    bool isRotated() const { return _rotated; }

    // Shares the texture.
    SpriteFrame* clone() const override;

private:
    SpriteFrame() = default;

    void setPixelValues(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                        const Size& untrimmedSizeInPixels);

    Vec2 _offset;
    Size _untrimmedSize;
    Rect _rectInPixels;
    bool _rotated = false;
    Rect _rect;
    Vec2 _offsetInPixels;
    Size _untrimmedSizeInPixels;
    Texture2D* _texture = nullptr;
    std::string _textureFilename;
};

}  // namespace tessera
