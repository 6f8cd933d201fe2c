/*
 * Tests LabelAtlas on a real GL context. SetUp builds a character map with one grey cell per
 * digit. Each test then checks the quads, sizes, colours, drawn pixels or batches that setString
 * and the renderer produce. Labels are made with initWithString, which maps '0' to the first cell.
 * Refusals are checked through the log lines caught by StdoutCapture.
 */
#include "tessera/2d/LabelAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureAtlas.h"

namespace {

using tessera::Color3B;
using tessera::Color4B;
using tessera::LabelAtlas;
using tessera::Texture2D;
using testing_support::colourNear;
using testing_support::pixelAt;
using testing_support::RefPtr;
using testing_support::StdoutCapture;

// Ten cells of 16 x 32 in one row, cell i of grey 20 i + 20.
constexpr int kCellWidth = 16;
// Both cell sizes feed the texture, the label's cell size and the expected vertex positions, so
// changing one changes all three.
constexpr int kCellHeight = 32;

// Cell 0 is grey 20 and cell 9 is grey 200, far enough apart for colourNear to tell neighbouring
// cells apart on screen.
Color4B cellColour(int cell) {
    const auto grey = static_cast<uint8_t>(20 * cell + 20);
    return Color4B(grey, grey, grey, 255);
}

class LabelAtlasTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        // The pixel checks below depend on this 2-D projection.
        director->setProjection(tessera::Director::Projection::_2D);
        // A 160 x 32 texture: ten cells of 16 in one row.
        digits = makeTexture(10 * kCellWidth, kCellHeight, true);
    }

    void TearDown() override {
        // The texture is dropped before the fixture's own teardown runs.
        digits.reset();
        GLFixture::TearDown();
    }

    static RefPtr<Texture2D> makeTexture(int width, int height, bool premultiplied) {
        std::vector<unsigned char> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Pixels are written row by row, four bytes each, and the column alone picks the
                // cell, so x = 37 falls in cell 2.
                const Color4B colour = cellColour(x / kCellWidth);
                pixels.insert(pixels.end(), {colour.r, colour.g, colour.b, colour.a});
            }
        }
        RefPtr<tessera::Image> image(new tessera::Image());
        EXPECT_TRUE(image->initWithRawData(pixels.data(), static_cast<ssize_t>(pixels.size()), width, height,
                                           8, premultiplied));
        RefPtr<Texture2D> texture(new Texture2D());
        EXPECT_TRUE(texture->initWithImage(image.get()));
        return texture;
    }

    LabelAtlas* makeLabel(const std::string& text) {
        LabelAtlas* label = LabelAtlas::create();
        // '0' is the start character, so character c uses cell c − '0'.
        EXPECT_TRUE(label->initWithString(text, digits.get(), kCellWidth, kCellHeight, '0'));
        return label;
    }

    RefPtr<Texture2D> digits;
};

TEST_F(LabelAtlasTest, PlacesOneQuadACharacterOnItsCell) {
    LabelAtlas* label = makeLabel("305");
    EXPECT_EQ(label->getItemsPerRow(), 10);
    EXPECT_EQ(label->getItemsPerColumn(), 1);
    EXPECT_EQ(label->getContentSize().width, 48.0f);
    EXPECT_EQ(label->getContentSize().height, 32.0f);
    EXPECT_EQ(label->description(), "<LabelAtlas | Tag = -1, Label = '305'>");
    const tessera::V3F_C4B_T2F_Quad* quads = label->getTextureAtlas()->getQuads();
    // u is the cell's left edge over the 160-pixel width: '3' starts at 48 / 160 = 0.3, and each
    // cell spans 0.1.
    const float lefts[] = {0.3f, 0.0f, 0.5f};
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(quads[index].bl.vertices.x, 16.0f * index);
        EXPECT_EQ(quads[index].tr.vertices.x, 16.0f * (index + 1));
        EXPECT_EQ(quads[index].tr.vertices.y, 32.0f);
        EXPECT_FLOAT_EQ(quads[index].tl.texCoords.u, lefts[index]);
        EXPECT_FLOAT_EQ(quads[index].tr.texCoords.u, lefts[index] + 0.1f);
        EXPECT_EQ(quads[index].tl.texCoords.v, 0.0f);
        EXPECT_EQ(quads[index].bl.texCoords.v, 1.0f);
    }
    // Below the start character wraps round: '/' is cell 255, row 25.
    label->setString("/");
    // '/' minus '0' wraps to 255, which is row 25 and column 5 of a 10-wide grid, so u is 0.5 and
    // v is 25 cell heights down.
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[0].tl.texCoords.v, 25.0f);
}

TEST_F(LabelAtlasTest, GrowsForALongerTextAndDrawsOnlyTheCharactersOfAShorterOne) {
    LabelAtlas* label = makeLabel("12");
    label->setString("12345");
    // The capacity grows to fit five characters.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getTextureAtlas()->getTotalQuads(), 5);
    label->setString("9");
    // Shrinking keeps the capacity of 5 and only lowers the number of quads drawn.
    EXPECT_EQ(label->getTextureAtlas()->getCapacity(), 5);
    EXPECT_EQ(label->getQuadsToDraw(), 1);
    EXPECT_EQ(label->getString(), "9");
}

TEST_F(LabelAtlasTest, OpacityDarkensTheColourItShowsNotTheColourItWasGiven) {
    LabelAtlas* label = makeLabel("1");
    ASSERT_TRUE(label->isOpacityModifyRGB());
    // With opacity modifying RGB, the displayed colour is white scaled by 128/255, giving 128,
    // while getColor keeps the 255 it was given.
    label->setOpacity(128);
    label->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getColor().r, 255);
    const Color4B vertex = label->getTextureAtlas()->getQuads()[0].tl.colors;
    EXPECT_EQ(vertex.r, 128);
    EXPECT_EQ(vertex.a, 128);
}

TEST_F(LabelAtlasTest, RefusesACharacterMapWithoutAWholeCellAndSurvivesBeingUsedUninitialised) {
    RefPtr<Texture2D> narrow = makeTexture(10, kCellHeight, false);
    LabelAtlas* tooNarrow = LabelAtlas::create();
    StdoutCapture capture;
    // A 10-pixel-wide texture holds no 16-wide cell, and a cell width of zero is refused as well.
    EXPECT_FALSE(tooNarrow->initWithString("1", narrow.get(), kCellWidth, kCellHeight, '0'));
    EXPECT_FALSE(tooNarrow->initWithString("1", digits.get(), 0, kCellHeight, '0'));
    // On the uninitialised label, setString must only log; the label keeps an empty string and
    // draws nothing.
    tooNarrow->setString("12");
    tessera::Scene* scene = tessera::Scene::create();
    scene->addChild(tooNarrow);
    tmMat4 identity;
    tmMat4Identity(&identity);
    scene->visit(director->getRenderer(), identity, false);
    director->getRenderer()->render();
    const std::string log = capture.finish();
    EXPECT_NE(
        log.find("tessera: AtlasNode::initWithTexture: a 10 x 32 texture holds no whole cell of 16 x 32"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("tessera: LabelAtlas::setString: the label has no character map"), std::string::npos)
        << log;
    EXPECT_EQ(tooNarrow->getString(), "");
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
}

TEST_F(LabelAtlasTest, IsDrawnCellByCellAndALabelLongerThanABatchIsSplit) {
    tessera::Scene* scene = tessera::Scene::create();
    LabelAtlas* label = makeLabel("0927");
    label->setPosition(100.0f, 200.0f);
    scene->addChild(label);
    tmMat4 identity;
    tmMat4Identity(&identity);
    glClear(GL_COLOR_BUFFER_BIT);
    scene->visit(director->getRenderer(), identity, false);
    director->getRenderer()->render();
    const host::Frame frame = readFrame();
    // Each sample is taken at the centre of a character: 8 into its 16 columns and 16 above the
    // label's y of 200.
    const int cells[] = {0, 9, 2, 7};
    for (int index = 0; index < 4; ++index) {
        EXPECT_TRUE(colourNear(pixelAt(frame, 100 + 16 * index + 8, 216), cellColour(cells[index]))) << index;
    }
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);

    // More characters than one draw call takes: the renderer splits them.
    const int length = tessera::Renderer::VBO_SIZE + 100;
    label->setString(std::string(static_cast<size_t>(length), '5'));
    scene->visit(director->getRenderer(), identity, false);
    director->getRenderer()->render();
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 2);
    // Each character's quad counts as 6 drawn vertices.
    EXPECT_EQ(director->getRenderer()->getDrawnVertices(), 6 * length);

    // Beyond what 16-bit indices reach, the text is refused and the last one stays.
    StdoutCapture capture;
    // The log reports 16385, one past the capacity, and the label keeps its previous string of
    // length characters.
    label->setString(std::string(static_cast<size_t>(tessera::TextureAtlas::kMaxCapacity) + 1, '5'));
    EXPECT_NE(
        capture.finish().find("tessera: LabelAtlas::setString: a text of 16385 characters does not fit"),
        std::string::npos);
    EXPECT_EQ(label->getString().size(), static_cast<size_t>(length));
}

}  // namespace
