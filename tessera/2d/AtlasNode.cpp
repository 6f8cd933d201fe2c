/*
 * Base node for drawing equally sized cells cut from a grid texture through a TextureAtlas.
 * initWithTexture checks that the texture holds at least one whole cell, creates the atlas,
 * chooses the blend pair and the opacity mode from the texture's premultiplied alpha, and picks
 * the projection-only shader. draw sends all _quadsToDraw quads to the renderer as one reused quad
 * command. _colorUnmodified keeps the colour as it was set; when opacity modifies RGB, the colour
 * passed to Node is that colour scaled by the displayed opacity.
 */
#include "tessera/2d/AtlasNode.h"

#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureAtlas.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Size.h"

namespace tessera {

AtlasNode::~AtlasNode() {
    if (_textureAtlas != nullptr) {
        _textureAtlas->release();
    }
}

bool AtlasNode::initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender) {
    if (texture == nullptr) {
        log("AtlasNode::initWithTexture: no texture");
        return false;
    }
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    // Each cell is found by dividing by the cells a row holds: a texture
    // without one whole cell has nothing to show.
    calculateMaxItems(texture);
    // A count of 0 in either direction means not even one whole cell fits, as calculateMaxItems
    // shows.
    if (_itemsPerRow <= 0 || _itemsPerColumn <= 0) {
        log("AtlasNode::initWithTexture: a %d x %d texture holds no whole cell of %d x %d",
            texture->getPixelsWide(), texture->getPixelsHigh(), itemWidth, itemHeight);
        return false;
    }
    auto* atlas = new TextureAtlas();
    // The atlas from new is released if its own init fails, so nothing leaks on that path.
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    // Calling init again replaces any earlier atlas and releases it.
    if (_textureAtlas != nullptr) {
        _textureAtlas->release();
    }
    _textureAtlas = atlas;

    // _blendFunc was just set to the premultiplied pair, so after this call it matches the
    // texture.
    updateBlendFunc();
    // This overrides the true set above, so the opacity mode follows the texture.
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    _quadsToDraw = itemsToRender;
    // This program's vertex shader applies only the projection matrix.
    setShaderProgram(ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP"));
    return true;
}

void AtlasNode::calculateMaxItems(const Texture2D* texture) {
    // Guards the divisions below against a zero or negative cell size.
    if (_itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = 0;
        _itemsPerColumn = 0;
        return;
    }
    const Size size =
        _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The counts truncate: a 256 x 128 texture with 32 x 32 cells holds 8 per row and 4 per
    // column, while a 20-wide texture gives 0 per row and init fails.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (_textureAtlas == nullptr) {
        return;
    }
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    // A null texture leaves the colour unscaled by opacity.
    _isOpacityModifyRGB = texture != nullptr && texture->hasPremultipliedAlpha();
}

void AtlasNode::updateBlendFunc() {
    const Texture2D* texture = getTexture();
    // Only switches to the non-premultiplied pair; otherwise the current pair is kept.
    if (texture != nullptr && !texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
    }
}

const Color3B& AtlasNode::getColor() const {
    return _isOpacityModifyRGB ? _colorUnmodified : _realColor;
}

void AtlasNode::setColor(const Color3B& color) {
    _colorUnmodified = color;
    Color3B shown = color;
    if (_isOpacityModifyRGB) {
        // Integer arithmetic after promotion: red 200 at opacity 128 gives 25600 / 255 = 100.
        shown.r = static_cast<uint8_t>(shown.r * _displayedOpacity / 255);
        shown.g = static_cast<uint8_t>(shown.g * _displayedOpacity / 255);
        shown.b = static_cast<uint8_t>(shown.b * _displayedOpacity / 255);
    }
    Node::setColor(shown);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    // Colour is applied again so the darkening follows the new opacity.
    Node::setOpacity(opacity);
    if (_isOpacityModifyRGB) {
        setColor(_colorUnmodified);
    }
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // The colour is read before the flag changes, so the colour as set survives the switch.
    const Color3B color = getColor();
    _isOpacityModifyRGB = value;
    setColor(color);
}

void AtlasNode::draw(Renderer* renderer, const tmMat4& transform, bool /*transformUpdated*/) {
    const Texture2D* texture = getTexture();
    if (texture == nullptr) {
        return;
    }
    // The member command is filled again on every draw, with the texture's GL name and the node's
    // transform.
    _quadCommand.init(_globalZOrder, texture->getName(), _shaderProgram, _blendFunc,
                      _textureAtlas->getQuads(), _quadsToDraw, transform);
    renderer->addCommand(&_quadCommand);
}

}  // namespace tessera
