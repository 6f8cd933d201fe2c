#pragma once

#include <GLES2/gl2.h>

#include <string>

#include "tessera/2d/BlendProtocol.h"
#include "tessera/2d/CustomCommand.h"
#include "tessera/2d/Layer.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Color4B.h"
#include "tessera/foundation/Color4F.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

// A layer that fills its rectangle with one colour and opacity. Colour and
// fade actions on it show in the next frame.
class LayerColor : public Layer, public BlendProtocol {
public:
    // Null when it cannot be initialised.
    static LayerColor* create(const Color4B& color, float width, float height);
    // Of the window's size.
    static LayerColor* create(const Color4B& color);

    ~LayerColor() override;

    std::string description() const override;
    // Transparent black, of the window's size.
    bool init() override;
    bool initWithColor(const Color4B& color, float width, float height);

    // Moves the corners other than the origin.
    void setContentSize(const Size& size) override;
    // Queues a custom command that draws the rectangle.
    void draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) override;
    void updateColor() override;

    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }

protected:
    LayerColor() = default;

    void onDraw(const tmMat4& transform, bool transformUpdated);
    void uploadCorners();

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    // Node space: (0, 0), (w, 0), (0, h), (w, h), a triangle strip.
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    // The corners in model-view space; the program applies only the projection.
    tmVec3 _noMVPVertices[4] = {};
    // The GL buffer the corners are drawn from; 0 until the first draw.
    GLuint _cornerBuffer = 0;
};

}  // namespace tessera
