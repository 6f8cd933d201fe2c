/*
 * Tests that Image reads PVR version 2 and 3, DDS, KTX and PKM texture files. It checks how mipmap
 * levels are sized, that compressed blocks are kept when the configured GPU capabilities accept
 * them and decoded to RGB or RGBA when they don't, that decoding matches etc1tool and ImageMagick
 * byte for byte, and that malformed files are refused with a logged reason. Before each read, the
 * fixture sets capabilities on the process-wide Configuration, and TearDown destroys that
 * instance. read() captures stdout around initWithImageData so a failed assertion can print what
 * the reader said. levelLengths and levelBytes inspect the resulting mipmap table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TextureFileFixtures.h"
#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Image.h"
#include "tessera/foundation/Configuration.h"

namespace {

using tessera::Configuration;
using tessera::Image;
using PixelFormat = tessera::Texture2D::PixelFormat;
using Capability = Configuration::Capability;
using testing_support::StdoutCapture;
using texture_files::Bytes;
using texture_files::colourBlock;
using texture_files::repeated;

// Format codes written into PVR 2, PVR 3 and KTX headers by the fixture builders. The expectations
// below confirm the render format each name gives, such as RGBA8888 for kPvr2RGBA8888 and PVRTC4A
// for kPvr3PVRTC4A.
constexpr uint32_t kPvr2RGBA8888 = 0x12;
constexpr uint32_t kPvr2RGB565 = 0x13;
constexpr uint64_t kPvr3PVRTC4A = 3;
constexpr uint64_t kPvr3RGBA8888 = 0x0808080861626772ULL;
constexpr uint32_t kATCRGB = 0x8C92;
constexpr uint32_t kATCInterpolatedAlpha = 0x87EE;
// Red above blue, every texel a third of the way: (170, 0, 85, 255).
const Bytes kThirdBlock = colourBlock(0xF800, 0x001F, 0xAAAAAAAA);
// Individual ETC1 halves: red (255, 2, 2) on the left, blue (2, 2, 255) on the right.
const Bytes kEtcBlock = {0xF0, 0x00, 0x0F, 0x00, 0, 0, 0, 0};

using ImagePtr = testing_support::RefPtr<Image>;

// The outcome of one read. The image is kept even when reading fails, so the refusal test can
// check that it was left empty. The log holds everything printed during the read.
struct Read {
    ImagePtr image;
    bool ok;
    std::string log;
};

// The texture files as files are read: through the container and gzip, by
// their detected format. Without GL: the GPU is what the test says it is.
class TextureFileTest : public ::testing::Test {
protected:
    // Every test starts on the decoding path: NPOT is on and no block format is accepted.
    void SetUp() override { setGPU(false); }
    // Destroys the process-wide configuration that the capability overrides were made on.
    void TearDown() override { Configuration::destroyInstance(); }

    // NPOT is always on, which lets sizes such as 10 x 6 or 4 x 1 through. The flag switches all
    // four block formats together: true keeps blocks as stored, and false makes the reader decode
    // them, or refuse formats it doesn't decode, such as PVRTC.
    static void setGPU(bool compressedFormats) {
        Configuration* configuration = Configuration::getInstance();
        configuration->overrideCapability(Capability::NPOT, true);
        for (Capability capability :
             {Capability::PVRTC, Capability::ETC1, Capability::S3TC, Capability::ATITC}) {
            configuration->overrideCapability(capability, compressedFormats);
        }
    }

    // The capture starts before initWithImageData, so every line the reader prints lands in the
    // log. finish() ends the capture and returns the text.
    static Read read(const Bytes& file) {
        ImagePtr image(new Image());
        StdoutCapture capture;
        const bool ok = image->initWithImageData(file.data(), static_cast<ssize_t>(file.size()));
        return {std::move(image), ok, capture.finish()};
    }

    // Lists the byte length of each mipmap level in order, up to getNumberOfMipmaps().
    static std::vector<int> levelLengths(const Image& image) {
        std::vector<int> lengths;
        for (int level = 0; level < image.getNumberOfMipmaps(); ++level) {
            lengths.push_back(image.getMipmaps()[level].length);
        }
        return lengths;
    }

    // Copies one level's bytes so they can be compared with expected vectors.
    static Bytes levelBytes(const Image& image, int level) {
        const tessera::MipmapInfo& mipmap = image.getMipmaps()[level];
        return Bytes(mipmap.address, mipmap.address + mipmap.length);
    }
};

// Uncompressed levels are width x height x bytes per pixel. For the RGB565 chain that is 2 bytes a
// pixel: 4 x 2 gives 16, 2 x 1 gives 4 and 1 x 1 gives 2, which is 22 in all.
TEST_F(TextureFileTest, SizesTheLevelsOfPvrFiles) {
    // 64 x 64 RGBA8888 with one smaller level: 16,384 and 4,096 bytes.
    const Read twoLevels = read(texture_files::pvr2(kPvr2RGBA8888, 64, 64, 64 * 64 * 4 + 32 * 32 * 4,
                                                    Bytes(64 * 64 * 4 + 32 * 32 * 4, 7)));
    ASSERT_TRUE(twoLevels.ok) << twoLevels.log;
    EXPECT_EQ(twoLevels.image->getFileType(), Image::Format::PVR);
    EXPECT_EQ(twoLevels.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(levelLengths(*twoLevels.image), (std::vector<int>{16384, 4096}));
    EXPECT_EQ(twoLevels.image->getDataLen(), 16384 + 4096);

    // A full chain of an uncompressed 4 x 2 picture: exactly its pixels, level by level.
    const Read chain = read(texture_files::pvr2(kPvr2RGB565, 4, 2, 16 + 4 + 2, Bytes(22, 1)));
    ASSERT_TRUE(chain.ok) << chain.log;
    EXPECT_EQ(levelLengths(*chain.image), (std::vector<int>{16, 4, 2}));

    // PVRTC 4 bits a pixel: 8 x 8, 4 x 4 and 2 x 2 hold 2 x 2 blocks of 8 bytes each.
    setGPU(true);
    const Read pvrtc = read(texture_files::pvr3(kPvr3PVRTC4A, 8, 8, 3, Bytes(96, 3)));
    ASSERT_TRUE(pvrtc.ok) << pvrtc.log;
    EXPECT_EQ(pvrtc.image->getRenderFormat(), PixelFormat::PVRTC4A);
    EXPECT_EQ(levelLengths(*pvrtc.image), (std::vector<int>{32, 32, 32}));

    // More levels than kept: the first 16.
    const Read many = read(texture_files::pvr3(kPvr3RGBA8888, 1, 1, 40, Bytes(40 * 4, 5)));
    ASSERT_TRUE(many.ok) << many.log;
    EXPECT_EQ(many.image->getNumberOfMipmaps(), Image::kMaxMipmaps);
}

TEST_F(TextureFileTest, PvrVersionThreeSaysWhetherItsColoursArePremultipliedAndSkipsItsMetadata) {
    const Bytes pixel = {10, 20, 30, 40};
    // Flags 0x02 mark premultiplied colours. The 12 bytes of 0xEE metadata must be skipped, which
    // is why level 0 equals the pixel exactly.
    const Read premultiplied =
        read(texture_files::pvr3(kPvr3RGBA8888, 1, 1, 1, pixel, 0x02, Bytes(12, 0xEE)));
    ASSERT_TRUE(premultiplied.ok) << premultiplied.log;
    EXPECT_TRUE(premultiplied.image->isPremultipliedAlphaKnown());
    EXPECT_TRUE(premultiplied.image->hasPremultipliedAlpha());
    EXPECT_EQ(levelBytes(*premultiplied.image, 0), pixel);

    // With the builder's default flags and no metadata, the file still states its alpha: known,
    // and not premultiplied.
    const Read straight = read(texture_files::pvr3(kPvr3RGBA8888, 1, 1, 1, pixel));
    ASSERT_TRUE(straight.ok) << straight.log;
    EXPECT_TRUE(straight.image->isPremultipliedAlphaKnown());
    EXPECT_FALSE(straight.image->hasPremultipliedAlpha());

    // Version 2 leaves it to the process-wide setting.
    const Read versionTwo = read(texture_files::pvr2(kPvr2RGBA8888, 1, 1, 4, pixel));
    ASSERT_TRUE(versionTwo.ok) << versionTwo.log;
    EXPECT_FALSE(versionTwo.image->isPremultipliedAlphaKnown());
}

// Each file is read twice. The first read, with the capabilities on, must keep one compressed
// level in the file's own format. The second, with them off, must decode the 4 x 4 pixels. The
// decoded bytes are then compared with reads of the same file wrapped in the engine's container
// and in gzip.
TEST_F(TextureFileTest, KeepsTheBlocksWhereTheGPUTakesThemAndDecodesThemWhereNot) {
    struct Case {
        const char* name;
        Bytes file;
        PixelFormat keptFormat;
        // The first decoded pixel, RGB or RGBA.
        Bytes firstPixel;
        Image::Format fileType;
    };
    // In the DXT5 case, the alpha half is endpoints 77 and 0 with all 3-bit indices 0, so every
    // texel takes the first endpoint: 77. The ATC case with interpolated alpha uses the same
    // layout with 99.
    const Case cases[] = {
        {"DDS of DXT1",
         texture_files::dds("DXT1", 4, 4, 1, kThirdBlock),
         PixelFormat::S3TC_DXT1,
         {170, 0, 85, 255},
         Image::Format::S3TC},
        {"DDS of DXT5",
         texture_files::dds("DXT5", 4, 4, 1, texture_files::joined({Bytes{77, 0}, Bytes(6, 0), kThirdBlock})),
         PixelFormat::S3TC_DXT5,
         {170, 0, 85, 77},
         Image::Format::S3TC},
        {"KTX of ATC",
         texture_files::ktx(kATCRGB, 4, 4, {colourBlock(0x7C00, 0, 0)}),
         PixelFormat::ATC_RGB,
         {255, 0, 0, 255},
         Image::Format::ATITC},
        {"KTX of ATC with interpolated alpha",
         texture_files::ktx(kATCInterpolatedAlpha, 4, 4,
                            {texture_files::joined({Bytes{99, 0}, Bytes(6, 0), colourBlock(0x7C00, 0, 0)})},
                            Bytes(8, 0)),
         PixelFormat::ATC_INTERPOLATED_ALPHA,
         {255, 0, 0, 99},
         Image::Format::ATITC},
        {"PKM of ETC1",
         texture_files::pkm(4, 4, kEtcBlock),
         PixelFormat::ETC,
         {255, 2, 2},
         Image::Format::ETC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGPU(true);
        const Read kept = read(c.file);
        ASSERT_TRUE(kept.ok) << kept.log;
        EXPECT_EQ(kept.image->getFileType(), c.fileType);
        EXPECT_EQ(kept.image->getRenderFormat(), c.keptFormat);
        EXPECT_TRUE(kept.image->isCompressed());
        // A single 4 x 4 block is one level.
        EXPECT_EQ(kept.image->getNumberOfMipmaps(), 1);

        setGPU(false);
        const Read decoded = read(c.file);
        ASSERT_TRUE(decoded.ok) << decoded.log;
        EXPECT_FALSE(decoded.image->isCompressed());
        // The size of the expected pixel picks the decoded format: 3 bytes for ETC1's RGB888, and
        // 4 for RGBA8888. The data is 16 pixels, so 48 or 64 bytes.
        const size_t bytesPerPixel = c.firstPixel.size();
        EXPECT_EQ(decoded.image->getRenderFormat(),
                  bytesPerPixel == 3 ? PixelFormat::RGB888 : PixelFormat::RGBA8888);
        EXPECT_EQ(decoded.image->getDataLen(), static_cast<ssize_t>(16 * bytesPerPixel));
        EXPECT_EQ(Bytes(decoded.image->getData(), decoded.image->getData() + bytesPerPixel), c.firstPixel);

        // The same inside the engine's container and inside gzip.
        for (const Bytes& wrapped : {image_fixtures::container(c.file), image_fixtures::gzip(c.file)}) {
            const Read unwrapped = read(wrapped);
            ASSERT_TRUE(unwrapped.ok) << unwrapped.log;
            EXPECT_EQ(
                Bytes(unwrapped.image->getData(), unwrapped.image->getData() + unwrapped.image->getDataLen()),
                Bytes(decoded.image->getData(), decoded.image->getData() + decoded.image->getDataLen()));
        }
    }
}

TEST_F(TextureFileTest, WalksTheLevelsOfBlockFilesDownToOnePixel) {
    // DXT5 8 x 8 with three levels: blocks of 4, 1 and 1; decoded 8 x 8, 4 x 4 and 2 x 2.
    const Bytes dxt5 = texture_files::dds("DXT5", 8, 8, 3, Bytes((4 + 1 + 1) * 16, 0));
    // DXT5 blocks are 16 bytes. An 8 x 8 level holds 2 x 2 blocks (64 bytes). The 4 x 4 and 2 x 2
    // levels each round up to one block (16 bytes).
    setGPU(true);
    const Read kept = read(dxt5);
    ASSERT_TRUE(kept.ok) << kept.log;
    EXPECT_EQ(levelLengths(*kept.image), (std::vector<int>{64, 16, 16}));
    // Decoded RGBA levels are 8 x 8 x 4 = 256, 4 x 4 x 4 = 64 and 2 x 2 x 4 = 16 bytes.
    setGPU(false);
    const Read decoded = read(dxt5);
    ASSERT_TRUE(decoded.ok) << decoded.log;
    EXPECT_EQ(levelLengths(*decoded.image), (std::vector<int>{256, 64, 16}));

    // A mipmap count of 0 is one level; 4 x 1 with five stops at 1 x 1 after three.
    const Read one = read(texture_files::dds("DXT1", 4, 4, 0, kThirdBlock));
    ASSERT_TRUE(one.ok) << one.log;
    EXPECT_EQ(one.image->getNumberOfMipmaps(), 1);
    // Decoded, since the GPU is off. The levels are 4 x 1, 2 x 1 and 1 x 1 RGBA, which is 16, 8
    // and 4 bytes, even though the header names five. Each level uses one DXT1 block, hence three
    // blocks of data.
    const Read narrow = read(texture_files::dds("DXT1", 4, 1, 5, repeated(kThirdBlock, 3)));
    ASSERT_TRUE(narrow.ok) << narrow.log;
    EXPECT_EQ(levelLengths(*narrow.image), (std::vector<int>{16, 8, 4}));

    // KTX: each level's own size before it.
    const Read ktx =
        read(texture_files::ktx(kATCRGB, 8, 4, {repeated(kThirdBlock, 2), kThirdBlock, kThirdBlock}));
    ASSERT_TRUE(ktx.ok) << ktx.log;
    EXPECT_EQ(levelLengths(*ktx.image), (std::vector<int>{128, 32, 8}));
}

// The GPU is off from SetUp, so the PKM file is decoded to RGB888. Its 60 pixels give 180 bytes,
// compared with etc1tool's own decoding of the same file.
TEST_F(TextureFileTest, DecodesEtc1toolsBlocksAsEtc1toolDoes) {
    // 10 x 6: the right and bottom blocks are partial.
    constexpr int kWidth = 10;
    constexpr int kHeight = 6;
    Bytes rgb;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            rgb.insert(rgb.end(), {static_cast<unsigned char>(x * 25), static_cast<unsigned char>(y * 40),
                                   static_cast<unsigned char>((x * y * 7) % 256)});
        }
    }
    const Bytes pkm = texture_files::pkmFromEtc1tool(kWidth, kHeight, rgb);
    // The comparison needs a non-empty encoded file, so the test stops here otherwise.
    ASSERT_FALSE(pkm.empty());
    const Read decoded = read(pkm);
    ASSERT_TRUE(decoded.ok) << decoded.log;
    EXPECT_EQ(decoded.image->getWidth(), kWidth);
    EXPECT_EQ(decoded.image->getHeight(), kHeight);
    EXPECT_EQ(Bytes(decoded.image->getData(), decoded.image->getData() + decoded.image->getDataLen()),
              texture_files::decodedByEtc1tool(pkm, kWidth, kHeight));
}

// The colours of ImageMagick's reading, exactly: full ends widen to 255 and
// the thirds are exact (they used to lie up to 11 a channel away).
TEST_F(TextureFileTest, DecodesEveryLevelOfImageMagicksDdsFilesAsImageMagickDoes) {
    // Noise over gradients, so that the blocks take every kind of ends and
    // indices; 32 x 16 halves down to 1 x 1 in six levels.
    constexpr int kWidth = 32;
    constexpr int kHeight = 16;
    // 32 x 16 halves to 16 x 8, 8 x 4, 4 x 2, 2 x 1 and 1 x 1, which is six levels. The builder is
    // passed kLevels - 1, the levels below the first.
    constexpr int kLevels = 6;
    Bytes rgba;
    // A linear congruential step from a fixed seed, so the input is the same on every run. jitter
    // is the top 5 bits, 0 to 31. The casts wrap out-of-range values: x = 31 with jitter 31 gives
    // 279, stored as 23, and y = 0 with jitter 31 gives -15, stored as 241.
    uint32_t noise = 7;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            noise = noise * 1103515245u + 12345u;
            const int jitter = static_cast<int>(noise >> 27);
            rgba.insert(rgba.end(), {static_cast<unsigned char>(x * 8 + jitter),
                                     static_cast<unsigned char>(y * 16 - jitter / 2),
                                     static_cast<unsigned char>((noise >> 8) & 0xFF),
                                     static_cast<unsigned char>((x + y) * 5 + jitter)});
        }
    }
    const Bytes dxt1 = texture_files::ddsFromImageMagick(kWidth, kHeight, rgba, "dxt1", kLevels - 1);
    const Bytes dxt5 = texture_files::ddsFromImageMagick(kWidth, kHeight, rgba, "dxt5", kLevels - 1);
    ASSERT_FALSE(dxt1.empty());
    ASSERT_FALSE(dxt5.empty());
    // ImageMagick writes no DXT3: its DXT5 colour blocks under explicit alphas of our own.
    Bytes dxt3 = dxt5;
    std::memcpy(dxt3.data() + 84, "DXT3", 4);
    // Blocks start at offset 128 and are 16 bytes each. Only the first 8 bytes of each, the
    // explicit alpha half, get the pattern derived from the block's offset and byte index.
    for (size_t block = 128; block < dxt3.size(); block += 16) {
        for (size_t byte = 0; byte < 8; ++byte) {
            dxt3[block + byte] = static_cast<unsigned char>(block * 31 + byte * 97);
        }
    }
    // file is a reference to dxt1, dxt3 or dxt5, which outlive the loop, so no file is copied per
    // case.
    struct Case {
        const char* fourCC;
        const Bytes& file;
        size_t bytesPerBlock;
    };
    for (const Case& c : {Case{"DXT1", dxt1, 8}, Case{"DXT3", dxt3, 16}, Case{"DXT5", dxt5, 16}}) {
        const Read decoded = read(c.file);
        ASSERT_TRUE(decoded.ok) << c.fourCC << ": " << decoded.log;
        ASSERT_EQ(decoded.image->getNumberOfMipmaps(), kLevels) << c.fourCC;
        // Each file's first level starts at offset 128.
        size_t offset = 128;
        for (int level = 0; level < kLevels; ++level) {
            const int width = std::max(kWidth >> level, 1);
            const int height = std::max(kHeight >> level, 1);
            // Blocks round partial 4 x 4 areas up. For DXT1, level 0 at 32 x 16 is 8 x 4 blocks of
            // 8 bytes, which is 256. Level 4 at 2 x 1 is one block.
            const size_t length = static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * c.bytesPerBlock;
            // ImageMagick reads the first level only: each level alone in a file.
            const Bytes alone =
                texture_files::dds(c.fourCC, width, height, 1, image_fixtures::slice(c.file, offset, length));
            EXPECT_EQ(levelBytes(*decoded.image, level),
                      texture_files::decodedByImageMagick(alone, width, height))
                << c.fourCC << " level " << level;
            // Levels are stored back to back, so the next level starts where this one ends.
            offset += length;
        }
    }
}

TEST_F(TextureFileTest, RefusesTruncatedAndLyingFilesWithTheReason) {
    // One 64 x 64 RGBA level of 16,384 bytes. Its slices give the cut-header and cut-level cases.
    const Bytes rgba64 = texture_files::pvr2(kPvr2RGBA8888, 64, 64, 64 * 64 * 4, Bytes(64 * 64 * 4, 0));
    // 8 x 8 DXT1 is 4 blocks, 32 bytes after the 128-byte header, so 160 bytes in all. One byte
    // less gives the 159 in the message.
    const Bytes dxt1 = texture_files::dds("DXT1", 8, 8, 1, repeated(kThirdBlock, 4));
    // The message places the 4 x 4 ATC level at offset 64, needing 12 bytes, so the whole file is
    // 76 bytes. Two bytes less gives 74.
    const Bytes atc = texture_files::ktx(kATCRGB, 4, 4, {kThirdBlock});
    const Bytes pixel = texture_files::pvr3(kPvr3RGBA8888, 1, 1, 1, Bytes(4, 0));
    // 8 x 8 ETC1 is four 8-byte blocks.
    const Bytes pkm = texture_files::pkm(8, 8, Bytes(32, 0));
    // Takes the file by value and changes one byte of the copy, leaving pkm untouched for the
    // other cases.
    const auto withByte = [](Bytes bytes, size_t offset, unsigned char value) {
        bytes[offset] = value;
        return bytes;
    };
    struct Case {
        const char* name;
        Bytes file;
        bool compressedFormats;
        const char* logged;
    };
    const Case cases[] = {
        // A file cut inside its header used to be read as TGA, and refused as "TGA image type 0".
        {"PVR 2 cut to 48 bytes", image_fixtures::slice(rgba64, 0, 48), false,
         "Image::initWithPVRv2Data: the PVR version 2 file is 48 bytes, shorter than its 52-byte header"},
        {"PVR 3 cut to 30 bytes", image_fixtures::slice(pixel, 0, 30), false,
         "Image::initWithPVRv3Data: the PVR version 3 file is 30 bytes, shorter than its 52-byte header"},
        // Used to be read with the other images' bytes as smaller levels.
        {"PVR 2 of six surfaces", texture_files::with32(rgba64, 48, 6), false,
         "Image::initWithPVRv2Data: the file holds 6 surfaces; only a file of one is read"},
        {"PVR 3 cube map", texture_files::with32(pixel, 40, 6), false,
         "Image::initWithPVRv3Data: the file is an array, a cube map or a volume (surfaces: 1, faces: 6, "
         "depth: 1); only a file of one image is read"},
        {"PVR 3 array of two surfaces", texture_files::with32(pixel, 36, 2), false,
         "Image::initWithPVRv3Data: the file is an array, a cube map or a volume (surfaces: 2, faces: 1, "
         "depth: 1)"},
        {"PVR 3 volume", texture_files::with32(pixel, 32, 4), false,
         "Image::initWithPVRv3Data: the file is an array, a cube map or a volume (surfaces: 1, faces: 1, "
         "depth: 4)"},
        {"PVR 2 cut short of its stated levels", image_fixtures::slice(rgba64, 0, rgba64.size() - 1), false,
         "Image::initWithPVRv2Data: the header names 16384 bytes of levels; the file holds 16383"},
        {"PVR 2 whose levels end inside one",
         texture_files::pvr2(kPvr2RGBA8888, 64, 64, 16384 + 100, Bytes(16384 + 100, 0)), false,
         "Image::initWithPVRv2Data: level 1 of 32 x 32 pixels needs 4096 bytes; 100 are left"},
        {"PVR 2 of an unknown pixel type", texture_files::pvr2(0x14, 1, 1, 4, Bytes(4, 0)), false,
         "Image::initWithPVRv2Data: unknown pixel type 0x14"},
        {"PVR 2 of BGRA8888 on a GPU without it", texture_files::pvr2(0x1A, 1, 1, 4, Bytes(4, 0)), false,
         "Image::initWithPVRv2Data: the GPU takes no BGRA8888 textures"},
        {"PVR 2 of no width", texture_files::pvr2(kPvr2RGBA8888, 0, 4, 0, {}), false,
         "Image::initWithPVRv2Data: refusing an image of 0 x 4 pixels"},
        {"PVR 2 stating 4 billion pixels a side",
         texture_files::pvr2(kPvr2RGBA8888, 0xFFFFFFFF, 1, 4, Bytes(4, 0)), false,
         "Image::initWithPVRv2Data: refusing an image of 4294967295 x 1 pixels"},
        {"PVR 2 without levels", texture_files::pvr2(kPvr2RGBA8888, 1, 1, 0, {}), false,
         "Image::initWithPVRv2Data: the file holds no level"},
        {"PVR 3 with metadata past its end",
         texture_files::with32(texture_files::pvr3(kPvr3RGBA8888, 1, 1, 1, Bytes(4, 0)), 48, 8), false,
         "Image::initWithPVRv3Data: the header names 8 bytes of metadata; the file holds 4 after its header"},
        {"PVR 3 with a huge metadata length",
         texture_files::with32(texture_files::pvr3(kPvr3RGBA8888, 1, 1, 1, Bytes(4, 0)), 48, 0xFFFFFFF0),
         false, "Image::initWithPVRv3Data: the header names 4294967280 bytes of metadata"},
        {"PVR 3 naming more levels than it holds", texture_files::pvr3(kPvr3RGBA8888, 2, 2, 2, Bytes(16, 0)),
         false, "Image::initWithPVRv3Data: level 1 of 1 x 1 pixels needs 4 bytes; 0 are left"},
        {"PVR 3 naming no level", texture_files::pvr3(kPvr3RGBA8888, 1, 1, 0, Bytes(4, 0)), false,
         "Image::initWithPVRv3Data: the header names no level"},
        {"PVR 3 of an unknown format", texture_files::pvr3(0x0808080800000000ULL, 1, 1, 1, Bytes(4, 0)),
         false, "Image::initWithPVRv3Data: unknown pixel format 0x0808080800000000"},
        {"PVRTC on a GPU without it", texture_files::pvr3(kPvr3PVRTC4A, 8, 8, 1, Bytes(32, 0)), false,
         "Image::initWithPVRv3Data: the GPU takes no PVRTC textures"},
        // A bad PKM header used to be called "not recognised".
        {"PKM of another format", withByte(pkm, 7, 1), false,
         "Image::initWithETCData: the PKM file holds format 1; only ETC1 RGB without mipmaps (0) is read"},
        {"PKM encoded 4 pixels wider than it is", withByte(pkm, 9, 12), false,
         "Image::initWithETCData: the PKM header's encoded size 12 x 8 is not its size 8 x 8 or up to 3 "
         "pixels more"},
        {"PKM encoded narrower than it is", withByte(pkm, 9, 4), false,
         "Image::initWithETCData: the PKM header's encoded size 4 x 8 is not its size 8 x 8"},
        {"PKM cut inside its header", image_fixtures::slice(pkm, 0, 10), false,
         "Image::initWithETCData: the PKM file is 10 bytes, shorter than its 16-byte header"},
        {"PKM cut inside its blocks", texture_files::pkm(8, 4, Bytes(12, 0)), false,
         "Image::initWithETCData: 8 x 4 pixels need 16 bytes of blocks; the file holds 12"},
        {"PKM of no height", texture_files::pkm(4, 0, {}), true,
         "Image::initWithETCData: refusing an image of 4 x 0"},
        {"DDS shorter than its header", image_fixtures::slice(dxt1, 0, 100), false,
         "Image::initWithS3TCData: no DDS header"},
        {"DDS of an unknown code", texture_files::dds("DXT2", 4, 4, 1, Bytes(16, 0)), false,
         "Image::initWithS3TCData: the blocks are not DXT1, DXT3 or DXT5"},
        {"DDS cut inside its blocks", image_fixtures::slice(dxt1, 0, dxt1.size() - 1), true,
         "Image::initWithS3TCData: level 0 of 8 x 8 pixels needs 32 bytes at offset 128; the file holds 159"},
        {"DDS naming more levels than it holds", texture_files::with32(dxt1, 28, 0xFFFFFFFF), false,
         "Image::initWithS3TCData: level 1 of 4 x 4 pixels needs 8 bytes at offset 160"},
        {"DDS stating 100,000 pixels a side", texture_files::with32(dxt1, 16, 100000), false,
         "Image::initWithS3TCData: refusing an image of 100000 x 8 pixels"},
        {"KTX in the other byte order", texture_files::with32(atc, 12, 0x01020304), false,
         "Image::initWithATITCData: the file is in the other byte order"},
        {"KTX of another format", texture_files::with32(atc, 28, 0x8D64), false,
         "Image::initWithATITCData: internal format 0x8D64 is no ATC format"},
        {"KTX with key/value data past its end", texture_files::with32(atc, 60, 0x7FFFFFFF), false,
         "Image::initWithATITCData: level 0 of 4 x 4 pixels needs 12 bytes at offset 2147483711"},
        {"KTX whose level states another size", texture_files::with32(atc, 64, 16), true,
         "Image::initWithATITCData: level 0 of 4 x 4 pixels says it holds 16 bytes, not 8"},
        {"KTX cut inside its level", image_fixtures::slice(atc, 0, atc.size() - 2), false,
         "Image::initWithATITCData: level 0 of 4 x 4 pixels needs 12 bytes at offset 64; the file holds 74"},
    };
    for (const Case& c : cases) {
        // Some cases need the capabilities on, so that the refusal comes from the stated fault and
        // not from a GPU lacking the format.
        setGPU(c.compressedFormats);
        const Read refused = read(c.file);
        EXPECT_FALSE(refused.ok) << c.name;
        // A refused image must hold no data, no length and no levels.
        EXPECT_EQ(refused.image->getData(), nullptr) << c.name;
        EXPECT_EQ(refused.image->getDataLen(), 0) << c.name;
        EXPECT_EQ(refused.image->getNumberOfMipmaps(), 0) << c.name;
        // The reason is matched as a substring of the captured output, after the "tessera: "
        // prefix.
        EXPECT_NE(refused.log.find(std::string("tessera: ") + c.logged), std::string::npos)
            << c.name << " logged: " << refused.log;
    }
}

}  // namespace
