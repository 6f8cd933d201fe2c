#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "TextureFileFixtures.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/Configuration.h"

namespace {

using tessera::Color4B;
using tessera::Configuration;
using tessera::Sprite;
using PixelFormat = tessera::Texture2D::PixelFormat;
using Capability = Configuration::Capability;
using testing_support::colourNear;
using testing_support::pixelAt;
using testing_support::StdoutCapture;
using texture_files::Bytes;

constexpr int kSide = 8;
// Colours that 5-6-5 ends hold exactly, one a quadrant: red top left, green
// top right, blue bottom left, white bottom right.
const Color4B kQuadrants[2][2] = {{Color4B(255, 0, 0, 255), Color4B(0, 255, 0, 255)},
                                  {Color4B(0, 0, 255, 255), Color4B(255, 255, 255, 255)}};
// The same as the first end of an ATC block: 5-5-5 below its mode bit.
const uint16_t kQuadrants555[2][2] = {{0x7C00, 0x03E0}, {0x001F, 0x7FFF}};

Bytes quadrantPixels(int channels) {
    Bytes pixels;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const Color4B& colour = kQuadrants[y / 4][x / 4];
            pixels.insert(pixels.end(), {colour.r, colour.g, colour.b});
            if (channels == 4) {
                pixels.push_back(colour.a);
            }
        }
    }
    return pixels;
}

// One solid 4 x 4 ATC block a quadrant, rows of blocks top first, opaque
// explicit alphas before each if asked.
Bytes quadrantBlocks(bool withAlphaBlock) {
    Bytes blocks;
    for (const auto& row : kQuadrants555) {
        for (uint16_t colour : row) {
            if (withAlphaBlock) {
                blocks = texture_files::joined({blocks, Bytes(8, 0xFF)});
            }
            blocks = texture_files::joined({blocks, texture_files::colourBlock(colour, colour, 0)});
        }
    }
    return blocks;
}

struct TextureFile {
    const char* name;
    Bytes bytes;
    // The texture's format when the GPU takes the file's blocks.
    PixelFormat gpuFormat;
};

class TextureFileGLTest : public testing_support::SpriteFixture {
protected:
    void TearDown() override {
        Configuration::getInstance()->gatherGPUInfo();
        SpriteFixture::TearDown();
    }

    static void decodeInSoftware() {
        for (Capability capability :
             {Capability::PVRTC, Capability::ETC1, Capability::S3TC, Capability::ATITC}) {
            Configuration::getInstance()->overrideCapability(capability, false);
        }
    }

    // Draws the file's picture with its bottom-left corner at (100, 100) and
    // checks the quadrants' colours.
    void expectQuadrantsDrawn(const std::string& file, PixelFormat expectedFormat) {
        SCOPED_TRACE(file);
        Sprite* sprite = Sprite::create(file);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getTexture()->getPixelFormat(), expectedFormat);
        sprite->setPosition(100.0f + kSide / 2, 100.0f + kSide / 2);
        scene->addChild(sprite);
        const host::Frame frame = drawFrame();
        for (int quadrantY = 0; quadrantY < 2; ++quadrantY) {
            for (int quadrantX = 0; quadrantX < 2; ++quadrantX) {
                for (int x : {0, 3}) {
                    for (int y : {0, 3}) {
                        const int screenX = 100 + quadrantX * 4 + x;
                        const int screenY = 107 - quadrantY * 4 - y;
                        EXPECT_TRUE(
                            colourNear(pixelAt(frame, screenX, screenY), kQuadrants[quadrantY][quadrantX]))
                            << "quadrant " << quadrantX << ", " << quadrantY;
                    }
                }
            }
        }
        sprite->removeFromParent();
    }
};

TEST_F(TextureFileGLTest, DrawsEveryContainerFromTheGPUsBlocksAndFromSoftwareDecoding) {
    const std::vector<TextureFile> files = {
        {"imagemagick-dxt1.dds", texture_files::ddsFromImageMagick(kSide, kSide, quadrantPixels(4), "dxt1"),
         PixelFormat::S3TC_DXT1},
        {"imagemagick-dxt5.dds", texture_files::ddsFromImageMagick(kSide, kSide, quadrantPixels(4), "dxt5"),
         PixelFormat::S3TC_DXT5},
        {"etc1tool.pkm", texture_files::pkmFromEtc1tool(kSide, kSide, quadrantPixels(3)), PixelFormat::ETC},
        // Mesa takes no ATC: decoded in software both times.
        {"atc.ktx", texture_files::ktx(0x8C93, kSide, kSide, {quadrantBlocks(true)}), PixelFormat::RGBA8888},
        // A whole chain, as GL draws only complete ones: 8 x 8 down to 1 x 1.
        {"mipmapped.pvr",
         texture_files::pvr2(0x12, kSide, kSide, (64 + 16 + 4 + 1) * 4,
                             texture_files::joined({quadrantPixels(4), Bytes((16 + 4 + 1) * 4, 0)})),
         PixelFormat::RGBA8888},
    };
    Configuration* gpu = Configuration::getInstance();
    ASSERT_TRUE(gpu->supportsS3TC());
    // The engine never uploads ETC1 by itself; Mesa takes it, so the test opens that path.
    ASSERT_TRUE(gpu->getValue("gl.supports_ETC1").asBool());
    gpu->overrideCapability(Capability::ETC1, true);
    for (const TextureFile& file : files) {
        ASSERT_FALSE(file.bytes.empty()) << file.name;
        writeResource(std::string("gpu-") + file.name, file.bytes);
        writeResource(std::string("software-") + file.name, file.bytes);
        expectQuadrantsDrawn(std::string("gpu-") + file.name, file.gpuFormat);
    }
    decodeInSoftware();
    // Decoded pixels become textures in the default format, RGBA8888 here.
    for (const TextureFile& file : files) {
        expectQuadrantsDrawn(std::string("software-") + file.name, PixelFormat::RGBA8888);
    }
}

TEST_F(TextureFileGLTest, ABlockFormatTheDriverLacksIsRefusedByGLWithALogLine) {
    writeResource("atc.ktx", texture_files::ktx(0x8C92, kSide, kSide, {quadrantBlocks(false)}));
    // As a GPU with ATC would: the blocks are kept, and this driver refuses them.
    Configuration::getInstance()->overrideCapability(Capability::ATITC, true);
    StdoutCapture capture;
    EXPECT_EQ(Sprite::create("atc.ktx"), nullptr);
    const std::string log = capture.finish();
    EXPECT_NE(log.find("tessera: Texture2D::initWithMipmaps: GL error"), std::string::npos) << log;
    EXPECT_NE(log.find("tessera: TextureCache::addImage: cannot make a texture of"), std::string::npos)
        << log;
}

TEST_F(TextureFileGLTest, PvrTexturesTakeThePremultipliedSettingMipmappedOrNot) {
    const Bytes levels(2 * 2 * 4 + 4, 128);
    writeResource("two-levels.pvr", texture_files::pvr2(0x12, 2, 2, 2 * 2 * 4 + 4, levels));
    writeResource("one-level.pvr", texture_files::pvr2(0x12, 2, 2, 2 * 2 * 4, Bytes(2 * 2 * 4, 128)));
    writeResource("premultiplied-v3.pvr", texture_files::pvr3(0x0808080861626772ULL, 2, 2, 2, levels, 0x02));
    tessera::TextureCache* cache = director->getTextureCache();
    for (bool setting : {true, false}) {
        SCOPED_TRACE(setting);
        tessera::Texture2D::setPVRImagesHavePremultipliedAlpha(setting);
        for (const char* file : {"two-levels.pvr", "one-level.pvr"}) {
            tessera::Texture2D* texture = cache->addImage(file);
            ASSERT_NE(texture, nullptr) << file;
            EXPECT_EQ(texture->hasPremultipliedAlpha(), setting) << file;
            cache->removeTextureForKey(file);
        }
        tessera::Texture2D* own = cache->addImage("premultiplied-v3.pvr");
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->hasMipmaps());
        EXPECT_TRUE(own->hasPremultipliedAlpha());
        cache->removeTextureForKey("premultiplied-v3.pvr");
    }
}

}  // namespace
