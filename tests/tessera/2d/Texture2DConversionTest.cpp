/*
 * Tests Texture2D's static pixel conversion and its table of format information, with no engine or
 * window. The first test converts two pixels from each of four origin formats into every target it
 * lists and compares the output unit by unit, packed formats as 16-bit words. The second checks
 * pairs that come back untouched, and the third that a trailing partial pixel is dropped.
 * Converted buffers are separate from the input and are released with std::free.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "tessera/2d/Texture2D.h"

namespace {

using PixelFormat = tessera::Texture2D::PixelFormat;
using tessera::Texture2D;

bool isSixteenBit(PixelFormat format) {
    return format == PixelFormat::RGB565 || format == PixelFormat::RGBA4444 ||
           format == PixelFormat::RGB5A1 || format == PixelFormat::AI88;
}

// The converted pixels as the units of the format: 16-bit words (read in the
// machine's order) for the packed formats, bytes otherwise. AI88 counts as
// bytes: it is two 8-bit channels.
std::vector<unsigned> unitsOf(const unsigned char* data, ssize_t length, PixelFormat format) {
    std::vector<unsigned> units;
    // AI88 is two bytes per pixel but compared byte by byte, as its channels are separate.
    if (isSixteenBit(format) && format != PixelFormat::AI88) {
        // at + 1 < length leaves out an odd trailing byte instead of reading past the end; memcpy
        // reads the word without assuming alignment.
        for (ssize_t at = 0; at + 1 < length; at += 2) {
            uint16_t word = 0;
            std::memcpy(&word, data + at, sizeof(word));
            units.push_back(word);
        }
    } else {
        units.assign(data, data + length);
    }
    return units;
}

// Two pixels per origin: a bright one and a mid one whose luminance rounds.
// RGBA (200, 100, 50, 129): L = (59800 + 58700 + 5700 + 500) / 1000 = 124.
// RGB (1, 2, 3): L = (299 + 1174 + 342 + 500) / 1000 = 2.
const std::vector<unsigned char> kI8 = {0xFF, 0x84};
const std::vector<unsigned char> kAI88 = {0xFF, 0x00, 0x84, 0x81};
const std::vector<unsigned char> kRGB888 = {200, 100, 50, 1, 2, 3};
const std::vector<unsigned char> kRGBA8888 = {200, 100, 50, 129, 1, 2, 3, 255};

TEST(Texture2DConversionTest, ConvertsEveryListedPairPixelByPixel) {
    struct Case {
        PixelFormat origin;
        const std::vector<unsigned char>& input;
        PixelFormat target;
        std::vector<unsigned> expected;
    };
    // Packing keeps the top bits: 200 >> 3 = 25, 100 >> 2 = 25 and 50 >> 3 = 6 for 565, top
    // nibbles for 4444, so alpha 129 becomes 8 in 0xC638. Origins without alpha give full alpha:
    // 255, F in 4444, 1 in 5551. The 5551 bit is clear for alpha 0, as in 0xFFFE, and set for 129.
    const Case cases[] = {
        // I8: 0xFF and 0x84 (132): 565 of 132 is 16 << 11 | 33 << 5 | 16.
        {PixelFormat::I8, kI8, PixelFormat::RGBA8888, {255, 255, 255, 255, 132, 132, 132, 255}},
        {PixelFormat::I8, kI8, PixelFormat::RGB888, {255, 255, 255, 132, 132, 132}},
        {PixelFormat::I8, kI8, PixelFormat::RGB565, {0xFFFF, 0x8430}},
        {PixelFormat::I8, kI8, PixelFormat::AI88, {255, 255, 132, 255}},
        {PixelFormat::I8, kI8, PixelFormat::RGBA4444, {0xFFFF, 0x888F}},
        {PixelFormat::I8, kI8, PixelFormat::RGB5A1, {0xFFFF, 0x8421}},
        // AI88: (255, 0) and (132, 129).
        {PixelFormat::AI88, kAI88, PixelFormat::RGBA8888, {255, 255, 255, 0, 132, 132, 132, 129}},
        {PixelFormat::AI88, kAI88, PixelFormat::RGB888, {255, 255, 255, 132, 132, 132}},
        {PixelFormat::AI88, kAI88, PixelFormat::RGB565, {0xFFFF, 0x8430}},
        {PixelFormat::AI88, kAI88, PixelFormat::A8, {0, 129}},
        {PixelFormat::AI88, kAI88, PixelFormat::I8, {255, 132}},
        {PixelFormat::AI88, kAI88, PixelFormat::RGBA4444, {0xFFF0, 0x8888}},
        {PixelFormat::AI88, kAI88, PixelFormat::RGB5A1, {0xFFFE, 0x8421}},
        // RGB888: (200, 100, 50) and (1, 2, 3). 565: 25 << 11 | 25 << 5 | 6; 4444: 12, 6, 3, 15;
        // 5551: 25 << 11 | 12 << 6 | 6 << 1 | 1.
        {PixelFormat::RGB888, kRGB888, PixelFormat::RGBA8888, {200, 100, 50, 255, 1, 2, 3, 255}},
        {PixelFormat::RGB888, kRGB888, PixelFormat::RGB565, {0xCB26, 0x0000}},
        {PixelFormat::RGB888, kRGB888, PixelFormat::I8, {124, 2}},
        {PixelFormat::RGB888, kRGB888, PixelFormat::AI88, {124, 255, 2, 255}},
        {PixelFormat::RGB888, kRGB888, PixelFormat::RGBA4444, {0xC63F, 0x000F}},
        {PixelFormat::RGB888, kRGB888, PixelFormat::RGB5A1, {0xCB0D, 0x0001}},
        // RGBA8888: (200, 100, 50, 129) and (1, 2, 3, 255).
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::RGB888, {200, 100, 50, 1, 2, 3}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::RGB565, {0xCB26, 0x0000}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::A8, {129, 255}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::I8, {124, 2}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::AI88, {124, 129, 2, 255}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::RGBA4444, {0xC638, 0x000F}},
        {PixelFormat::RGBA8888, kRGBA8888, PixelFormat::RGB5A1, {0xCB0D, 0x0001}},
    };
    for (const Case& c : cases) {
        // A mutable copy per case, so the shared constants are never handed to the converter.
        std::vector<unsigned char> input = c.input;
        unsigned char* out = nullptr;
        ssize_t outLength = 0;
        // Returns the format produced and points out and outLength at the converted bytes.
        const PixelFormat result = Texture2D::convertDataToFormat(
            input.data(), static_cast<ssize_t>(input.size()), c.origin, c.target, &out, &outLength);
        const std::string name =
            std::to_string(static_cast<int>(c.origin)) + " to " + std::to_string(static_cast<int>(c.target));
        EXPECT_EQ(result, c.target) << name;
        // A converted result must be a new buffer, never the caller's input; it is freed below.
        ASSERT_NE(out, input.data()) << name;
        EXPECT_EQ(unitsOf(out, outLength, c.target), c.expected) << name;
        std::free(out);
    }
}

TEST(Texture2DConversionTest, KeepsTheInputForPairsThatAreNotConverted) {
    struct Case {
        const char* name;
        PixelFormat origin;
        PixelFormat target;
    };
    const Case cases[] = {
        {"I8 to A8: no alpha to give", PixelFormat::I8, PixelFormat::A8},
        {"RGB888 to A8: no alpha to give", PixelFormat::RGB888, PixelFormat::A8},
        {"to itself", PixelFormat::RGBA8888, PixelFormat::RGBA8888},
        {"to AUTO", PixelFormat::RGB888, PixelFormat::AUTO},
        {"to NONE", PixelFormat::I8, PixelFormat::NONE},
        {"to BGRA8888", PixelFormat::RGBA8888, PixelFormat::BGRA8888},
        {"to a compressed format", PixelFormat::RGBA8888, PixelFormat::PVRTC4A},
        {"from RGB565", PixelFormat::RGB565, PixelFormat::RGBA8888},
        {"from RGBA4444", PixelFormat::RGBA4444, PixelFormat::RGBA8888},
        {"from A8", PixelFormat::A8, PixelFormat::RGBA8888},
        {"from BGRA8888", PixelFormat::BGRA8888, PixelFormat::RGBA8888},
    };
    // One input for every case: nothing is converted, so out points back into it and nothing is
    // freed.
    std::vector<unsigned char> input = kRGBA8888;
    for (const Case& c : cases) {
        unsigned char* out = nullptr;
        ssize_t outLength = 0;
        // Eight bytes are passed whatever the origin; a pair left unconverted returns the origin
        // format.
        EXPECT_EQ(Texture2D::convertDataToFormat(input.data(), 8, c.origin, c.target, &out, &outLength),
                  c.origin)
            << c.name;
        EXPECT_EQ(out, input.data()) << c.name;
        EXPECT_EQ(outLength, 8) << c.name;
    }
}

TEST(Texture2DConversionTest, CountsWholePixelsOfTheOrigin) {
    // 7 bytes of RGB888 hold two whole pixels.
    std::vector<unsigned char> input = {10, 20, 30, 40, 50, 60, 70};
    unsigned char* out = nullptr;
    ssize_t outLength = 0;
    // 7 / 3 = 2 whole RGB888 pixels: byte 70 is dropped and each pixel gains alpha 255, giving 8
    // bytes.
    ASSERT_EQ(Texture2D::convertDataToFormat(input.data(), 7, PixelFormat::RGB888, PixelFormat::RGBA8888,
                                             &out, &outLength),
              PixelFormat::RGBA8888);
    EXPECT_EQ(std::vector<unsigned char>(out, out + outLength),
              (std::vector<unsigned char>{10, 20, 30, 255, 40, 50, 60, 255}));
    std::free(out);
}

TEST(Texture2DPixelFormatTableTest, HoldsEveryUploadableFormatCompressedOnesIncluded) {
    const Texture2D::PixelFormatInfoMap& formats = Texture2D::getPixelFormatInfoMap();
    // The 20 entries leave out NONE and AUTO and include the compressed formats.
    EXPECT_EQ(formats.size(), 20u);
    for (PixelFormat absent : {PixelFormat::NONE, PixelFormat::AUTO}) {
        EXPECT_EQ(formats.count(absent), 0u) << static_cast<int>(absent);
    }
    struct Compressed {
        PixelFormat format;
        GLenum internalFormat;
        int bpp;
        bool alpha;
    };
    const Compressed compressed[] = {
        {PixelFormat::ETC, 0x8D64, 4, false},
        {PixelFormat::S3TC_DXT1, 0x83F1, 4, true},
        {PixelFormat::S3TC_DXT3, 0x83F2, 8, true},
        {PixelFormat::S3TC_DXT5, 0x83F3, 8, true},
        {PixelFormat::ATC_RGB, 0x8C92, 4, false},
        {PixelFormat::ATC_EXPLICIT_ALPHA, 0x8C93, 8, true},
        {PixelFormat::ATC_INTERPOLATED_ALPHA, 0x87EE, 8, true},
    };
    // Each compressed entry is checked for internal format, bits per pixel, compressed flag and
    // alpha.
    for (const Compressed& c : compressed) {
        const Texture2D::PixelFormatInfo& info = formats.at(c.format);
        EXPECT_EQ(info.internalFormat, c.internalFormat) << static_cast<int>(c.format);
        EXPECT_EQ(info.bpp, c.bpp) << static_cast<int>(c.format);
        EXPECT_TRUE(info.compressed) << static_cast<int>(c.format);
        EXPECT_EQ(info.alpha, c.alpha) << static_cast<int>(c.format);
    }
    const Texture2D::PixelFormatInfo& pvrtc2 = formats.at(PixelFormat::PVRTC2A);
    EXPECT_EQ(pvrtc2.internalFormat, 0x8C03u);
    // PVRTC2A has an internal format but no upload format, marked by kNoGLEnum.
    EXPECT_EQ(pvrtc2.format, Texture2D::kNoGLEnum);
    EXPECT_EQ(pvrtc2.bpp, 2);
    EXPECT_TRUE(pvrtc2.compressed);
    EXPECT_TRUE(pvrtc2.alpha);
    const Texture2D::PixelFormatInfo& bgra = formats.at(PixelFormat::BGRA8888);
    EXPECT_EQ(bgra.format, 0x80E1u);
    EXPECT_EQ(bgra.bpp, 32);
    EXPECT_FALSE(formats.at(PixelFormat::RGB565).alpha);
    EXPECT_TRUE(formats.at(PixelFormat::AI88).alpha);
}

}  // namespace
