#pragma once

#include "tessera/2d/Node.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/TextureProtocol.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Color3B.h"

namespace tessera {

class Texture2D;
class TextureAtlas;

// Draws a row of equally sized cells taken from a grid image: its quads live
// in a texture atlas and go to the renderer as one quad command, unculled.
class AtlasNode : public Node, public TextureProtocol {
public:
    ~AtlasNode() override;

    // Cells of itemWidth x itemHeight (points, or pixels when the content
    // scale factor is ignored), room for `itemsToRender` quads. False, logged,
    // for no texture or a texture that holds no whole cell.
    virtual bool initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender);

    // Fills the atlas's quads from what the node shows.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const override;
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }

    // The colour as set, also while opacity darkens the node's colour.
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override { return _isOpacityModifyRGB; }

    // Item sizes are pixels, not points.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getQuadsToDraw() const { return _quadsToDraw; }

    void draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) override;

protected:
    AtlasNode() = default;

    // The whole cells across and down the texture.
    void calculateMaxItems(const Texture2D* texture);
    // Premultiplied textures blend (ONE, ONE_MINUS_SRC_ALPHA), others
    // (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc();

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified;
    // Owned: one reference.
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    int _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

}  // namespace tessera
