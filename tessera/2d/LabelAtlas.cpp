/*
 * Draws a label as one textured quad per character from a character-map texture. setString checks
 * and grows the atlas, stores the text and calls updateAtlasValues, which writes every quad's
 * corners, texture cell and colour. updateColor later rewrites only the colours of quads already
 * built. initWithString must run first, since it creates the atlas from the texture and cell size
 * and sets the start character.
 */
#include "tessera/2d/LabelAtlas.h"

#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureAtlas.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/StringUtils.h"

namespace tessera {

LabelAtlas* LabelAtlas::create() {
    auto* label = new LabelAtlas();
    label->autorelease();
    return label;
}

std::string LabelAtlas::description() const {
    return StringUtils::format("<LabelAtlas | Tag = %d, Label = '%s'>", _tag, _string.c_str());
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                                int startCharMap) {
    // The atlas starts with room for exactly the initial text.
    if (!initWithTexture(charMap, itemWidth, itemHeight, static_cast<int>(text.size()))) {
        return false;
    }
    // Set before setString, whose quads depend on it.
    _mapStartChar = static_cast<char>(startCharMap);
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    if (_textureAtlas == nullptr) {
        log("LabelAtlas::setString: the label has no character map");
        return;
    }
    // Growing is tried only when the text is longer than the atlas holds and not above
    // kMaxCapacity; on refusal the old text and quads stay.
    if (text.size() > static_cast<size_t>(_textureAtlas->getCapacity()) &&
        (text.size() > static_cast<size_t>(TextureAtlas::kMaxCapacity) ||
         !_textureAtlas->resizeCapacity(static_cast<int>(text.size())))) {
        log("LabelAtlas::setString: a text of %zu characters does not fit the label", text.size());
        return;
    }
    _string = text;
    updateAtlasValues();

    const auto length = static_cast<int>(_string.size());
    setContentSize(Size(static_cast<float>(length * _itemWidth), static_cast<float>(_itemHeight)));
    // Only this many quads are drawn, so quads left from a longer earlier text are not shown.
    _quadsToDraw = length;
}

void LabelAtlas::updateAtlasValues() {
    const Texture2D* texture = getTexture();
    if (texture == nullptr) {
        return;
    }
    // Texture coordinates are in texture pixels and vertex positions in points; the scale converts
    // one cell from points to pixels.
    const float scale = _ignoreContentScaleFactor ? 1.0f : Director::getInstance()->getContentScaleFactor();
    const float itemWidthInPixels = static_cast<float>(_itemWidth) * scale;
    const float itemHeightInPixels = static_cast<float>(_itemHeight) * scale;
    const auto textureWidth = static_cast<float>(texture->getPixelsWide());
    const auto textureHeight = static_cast<float>(texture->getPixelsHigh());
    const auto itemWidth = static_cast<float>(_itemWidth);
    const auto itemHeight = static_cast<float>(_itemHeight);
    const Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);

    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    const auto length = static_cast<int>(_string.size());
    for (int index = 0; index < length; ++index) {
        // Below the start character wraps round, as an unsigned byte does.
        const auto cell = static_cast<unsigned char>(_string[index] - _mapStartChar);
        // Example: cells of 16 points at scale 2 in a 256-pixel-wide texture are 0.125 wide; with
        // 8 cells per row, cell 10 is column 2, row 1, so left is 0.25.
        const float left = static_cast<float>(cell % _itemsPerRow) * itemWidthInPixels / textureWidth;
        const float right = left + itemWidthInPixels / textureWidth;
        const float top = static_cast<float>(cell / _itemsPerRow) * itemHeightInPixels / textureHeight;
        const float bottom = top + itemHeightInPixels / textureHeight;

        V3F_C4B_T2F_Quad& quad = quads[index];
        const float x = static_cast<float>(index) * itemWidth;
        // The top vertices sit at y = itemHeight in the label and take the cell's top edge, v =
        // top.
        quad.tl = {{x, itemHeight, 0.0f}, colour, {left, top}};
        quad.tr = {{x + itemWidth, itemHeight, 0.0f}, colour, {right, top}};
        quad.bl = {{x, 0.0f, 0.0f}, colour, {left, bottom}};
        quad.br = {{x + itemWidth, 0.0f, 0.0f}, colour, {right, bottom}};
    }
    // The total is only raised, never lowered; a shorter text keeps the old count.
    if (length > 0 && length > _textureAtlas->getTotalQuads()) {
        _textureAtlas->increaseTotalQuadsWith(length - _textureAtlas->getTotalQuads());
    }
}

void LabelAtlas::updateColor() {
    if (_textureAtlas == nullptr) {
        return;
    }
    const Color4B colour(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    const auto length = static_cast<int>(_string.size());
    for (int index = 0; index < length; ++index) {
        // Each quad is copied, recoloured and written back through updateQuad.
        V3F_C4B_T2F_Quad quad = quads[index];
        quad.tl.colors = quad.bl.colors = quad.tr.colors = quad.br.colors = colour;
        _textureAtlas->updateQuad(&quad, index);
    }
}

}  // namespace tessera
