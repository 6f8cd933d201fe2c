#pragma once

#include <string>

#include "tessera/2d/AtlasNode.h"
#include "tessera/2d/LabelProtocol.h"

namespace tessera {

// A text drawn one cell of a character map per character: the cell of a
// character is its code minus the map's start character, counted along the
// rows of the map's grid.
class LabelAtlas : public AtlasNode, public LabelProtocol {
public:
    // Empty and without a character map until initWithString.
    static LabelAtlas* create();

    std::string description() const override;

    bool initWithString(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                        int startCharMap);

    // Grows the atlas when the text is longer than it holds. Ignored, logged,
    // before initWithString or when the atlas cannot hold the text.
    void setString(const std::string& text) override;
    const std::string& getString() const override { return _string; }

    void updateAtlasValues() override;
    void updateColor() override;

protected:
    LabelAtlas() = default;

private:
    std::string _string;
    char _mapStartChar = 0;
};

}  // namespace tessera
