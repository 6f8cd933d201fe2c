#include <gtest/gtest.h>

#include "support/gl/GLFixture.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Director.h"

namespace {

using tessera::Color4B;
using testing_support::pixelAt;

// An empty running scene under the 2-D projection: whatever is drawn is the
// statistics'.
class DirectorStatsTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        director->setProjection(tessera::Director::Projection::_2D);
        director->runWithScene(tessera::Scene::create());
        step();  // the zero delta after a start
    }

    // White glyph pixels in the corner where the three lines are drawn.
    int inkInTheCorner() {
        const host::Frame frame = readFrame();
        int ink = 0;
        for (int y = 0; y < 3 * 22 + 10; ++y) {
            for (int x = 0; x < 16 * 12; ++x) {
                const Color4B pixel = pixelAt(frame, x, y);
                ink += pixel.r > 240 && pixel.g > 240 && pixel.b > 240 ? 1 : 0;
            }
        }
        return ink;
    }

    int drawnVertices() const { return director->getRenderer()->getDrawnVertices(); }
};

TEST_F(DirectorStatsTest, TheDigitsAreCachedInFourBitsAChannelAndTheDefaultFormatIsKept) {
    tessera::Texture2D* digits = director->getTextureCache()->getTextureForKey("/te_fps_images");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getPixelsWide(), 999);
    EXPECT_EQ(digits->getPixelsHigh(), 54);
    EXPECT_EQ(digits->getPixelFormat(), tessera::Texture2D::PixelFormat::RGBA4444);
    EXPECT_EQ(tessera::Texture2D::getDefaultAlphaPixelFormat(), tessera::Texture2D::PixelFormat::RGBA8888);

    // A new design resolution makes the labels and their texture again.
    director->getOpenGLView()->setDesignResolutionSize(1136, 640, tessera::ResolutionPolicy::SHOW_ALL);
    tessera::Texture2D* again = director->getTextureCache()->getTextureForKey("/te_fps_images");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getPixelsWide(), 999);
}

TEST_F(DirectorStatsTest, AreDrawnOnlyWhileOnAndShowTheCountsOfTheFrameBefore) {
    step();
    EXPECT_EQ(inkInTheCorner(), 0);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);

    director->setDisplayStats(true);
    // "00.0", "000" and "00000" until the counts change: 12 quads in one call.
    step();
    EXPECT_GT(inkInTheCorner(), 100);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 1);
    EXPECT_EQ(drawnVertices(), 12 * 6);
    // "GL calls:     1" and "GL verts:    72" now, the rate not yet.
    step();
    EXPECT_EQ(drawnVertices(), (4 + 15 + 15) * 6);
    // After a tenth of a second, "60.0 / 0.000".
    for (int frame = 0; frame < 5; ++frame) {
        step();
    }
    EXPECT_EQ(drawnVertices(), (12 + 15 + 15) * 6);

    director->setDisplayStats(false);
    step();
    EXPECT_EQ(inkInTheCorner(), 0);
    EXPECT_EQ(director->getRenderer()->getDrawnBatches(), 0);
}

}  // namespace
