/*
 * Checks tessera::Image decoding end to end: format detection by leading bytes, each decoder
 * against files made by the real encoders in ImageFixtures, loading from a path or from raw
 * pixels, refusal of cut, damaged or lying files, and data wrapped in gzip or the engine's
 * compressed container. Every decode goes through `decode`, which captures what the engine prints,
 * so each test checks the logged message as well as the result. Helpers beside each group build or
 * patch files byte by byte at known offsets. Tests that write files make a temporary folder,
 * destroy the FileUtils instance, then remove the folder.
 */
#include "tessera/2d/Image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TextureFileFixtures.h"
#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "tessera/foundation/FileUtils.h"

namespace {

using image_fixtures::Bytes;
using image_fixtures::PngPicture;
using image_fixtures::slice;
using tessera::Image;
using PixelFormat = tessera::Texture2D::PixelFormat;
using testing_support::StdoutCapture;

using ImagePtr = testing_support::RefPtr<Image>;

// One decode's outcome; the image is kept even when decoding fails, so tests can check that it
// holds no data.
struct Decoded {
    ImagePtr image;
    bool ok;
    std::string log;
};

// A fresh Image each call; the capture starts before decoding and finishes after it, so `log`
// holds only what this decode printed.
Decoded decode(const Bytes& bytes) {
    ImagePtr image(new Image());
    StdoutCapture capture;
    const bool ok = image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()));
    return {std::move(image), ok, capture.finish()};
}

// Copies exactly getDataLen() bytes from getData().
Bytes pixelsOf(const Image& image) {
    return Bytes(image.getData(), image.getData() + image.getDataLen());
}

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// `head` is taken by value so it can be extended and returned without touching the caller's copy.
Bytes concat(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// ---------------------------------------------------------------- detection

TEST(ImageDetectFormatTest, RecognisesEachSignatureOnlyAtItsMinimumLength) {
    // The cases pin the shortest input each signature is accepted at: 9 bytes for PNG, 5 for JPEG,
    // 13 for WebP, 4 for PVR version 3, 6 for PKM; one byte fewer gives UNKNOWN.
    const Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    const Bytes riff = concat(bytesOf("RIFF"), {0x10, 0, 0, 0});
    // The version 2 tag sits at offset 44 of a 52-byte header; cut to 48 bytes the tag is still
    // whole, at 47 it is not.
    const Bytes pvr2 = concat(Bytes(44, 0), concat(bytesOf("PVR!"), Bytes(4, 0)));
    const Bytes pvr3 = concat({'P', 'V', 'R', 0x03}, Bytes(48, 0));
    // These PKM headers differ only after the 6-byte signature and all are detected as ETC, while
    // "PKM 20" is not, so detection rests on the signature and version alone.
    const Bytes pkm = concat(bytesOf("PKM 10"), {0, 0, 0, 8, 0, 8, 0, 5, 0, 7});
    const Bytes pkmTooWide = concat(bytesOf("PKM 10"), {0, 0, 0, 12, 0, 8, 0, 8, 0, 8});
    const Bytes pkmOtherFormat = concat(bytesOf("PKM 10"), {0, 1, 0, 8, 0, 8, 0, 8, 0, 8});
    struct Case {
        const char* name;
        Bytes bytes;
        Image::Format expected;
    };
    const Case cases[] = {
        {"PNG signature and one byte", concat(png, {0}), Image::Format::PNG},
        {"PNG signature alone", png, Image::Format::UNKNOWN},
        {"JPEG start in 5 bytes", {0xFF, 0xD8, 0xFF, 0xE0, 0x00}, Image::Format::JPG},
        {"JPEG start in 4 bytes", {0xFF, 0xD8, 0xFF, 0xE0}, Image::Format::UNKNOWN},
        {"little-endian TIFF", concat(bytesOf("II"), {0x2A, 0x00, 0x08}), Image::Format::TIFF},
        {"big-endian TIFF", concat(bytesOf("MM"), {0x00, 0x2A, 0x00}), Image::Format::TIFF},
        {"TIFF with the other byte order's magic", concat(bytesOf("II"), {0x00, 0x2A, 0x00}),
         Image::Format::UNKNOWN},
        {"WebP in 13 bytes", concat(riff, bytesOf("WEBPV")), Image::Format::WEBP},
        {"WebP in 12 bytes", concat(riff, bytesOf("WEBP")), Image::Format::UNKNOWN},
        {"RIFF of another kind", concat(riff, bytesOf("WAVEf")), Image::Format::UNKNOWN},
        {"PVR version 2 tag", pvr2, Image::Format::PVR},
        // A texture file cut inside its header is still known by its signature,
        // for its reader to say what is wrong.
        {"PVR version 2 tag, 48 bytes", slice(pvr2, 0, 48), Image::Format::PVR},
        {"PVR version 2 tag cut, 47 bytes", slice(pvr2, 0, 47), Image::Format::UNKNOWN},
        {"PVR version 3, 4 bytes", slice(pvr3, 0, 4), Image::Format::PVR},
        {"PVR version 3", pvr3, Image::Format::PVR},
        {"PKM within a block of its size", pkm, Image::Format::ETC},
        {"PKM 4 pixels wider than encoded", pkmTooWide, Image::Format::ETC},
        {"PKM of another format", pkmOtherFormat, Image::Format::ETC},
        {"PKM signature, 6 bytes", bytesOf("PKM 10"), Image::Format::ETC},
        {"PKM of another version", bytesOf("PKM 20"), Image::Format::UNKNOWN},
        {"DDS", bytesOf("DDS |"), Image::Format::S3TC},
        {"KTX", bytesOf("\xABKTX 11\xBB"), Image::Format::ATITC},
        {"text", bytesOf("<html>not found</html>"), Image::Format::UNKNOWN},
        {"nothing", {}, Image::Format::UNKNOWN},
    };
    // EXPECT lets every case run and name itself, so one failing signature does not hide the
    // others.
    for (const Case& c : cases) {
        EXPECT_EQ(Image::detectFormat(c.bytes.data(), static_cast<ssize_t>(c.bytes.size())), c.expected)
            << c.name;
    }
}

// ---------------------------------------------------------------- PNG

int channelsOf(int colourType) {
    // The same mapping as the fixtures' helper, which is internal to that file.
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

// 9 x 7, so that every pass of the interlacing holds pixels and rows end
// inside a byte at low bit depths; samples cover the depth's whole range.
PngPicture pngPicture(int colourType, int bitDepth, bool interlaced = false) {
    PngPicture picture;
    picture.width = 9;
    picture.height = 7;
    picture.colourType = colourType;
    picture.bitDepth = bitDepth;
    picture.interlaced = interlaced;
    const int channels = channelsOf(colourType);
    // At most the four entries of the palette below, and only two at 1 bit.
    const unsigned paletteEntries = std::min(4u, 1u << bitDepth);
    const unsigned modulus = colourType == PNG_COLOR_TYPE_PALETTE ? paletteEntries : (1u << bitDepth);
    // Samples step by 7, or by 4099 at 16 bits, plus the pixel number, then wrap at the modulus:
    // at RGB 8 bits, sample 4 (pixel 1) is 4 × 7 + 1 = 29.
    const unsigned step = bitDepth == 16 ? 4099u : 7u;
    for (int index = 0; index < picture.width * picture.height * channels; ++index) {
        picture.samples.push_back(static_cast<uint16_t>((index * step + index / channels) % modulus));
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        const unsigned char palette[] = {10, 20, 30, 200, 100, 0, 0, 255, 128, 77, 77, 77};
        // Only the entries the bit depth can index are copied.
        picture.palette.assign(palette, palette + paletteEntries * 3);
    }
    return picture;
}

unsigned to8Bits(unsigned sample, int bitDepth) {
    // 16-bit samples keep their high byte; lower depths scale to 0..255 by integer division: 2-bit
    // 1 gives 255 / 3 = 85, 4-bit 8 gives 2040 / 15 = 136.
    if (bitDepth == 16) {
        return sample >> 8;
    }
    return sample * 255 / ((1u << bitDepth) - 1);
}

// What the decoder must give: 8-bit samples, palettes looked up, tRNS as a
// full alpha channel.
Bytes expectedPixels(const PngPicture& picture) {
    const int channels = channelsOf(picture.colourType);
    // Any tRNS adds an alpha channel to every expected pixel, even those it leaves opaque.
    const bool hasTRNS = !picture.paletteAlpha.empty() || !picture.transparentSample.empty();
    Bytes out;
    for (int pixel = 0; pixel < picture.width * picture.height; ++pixel) {
        const uint16_t* samples = picture.samples.data() + pixel * channels;
        if (picture.colourType == PNG_COLOR_TYPE_PALETTE) {
            // A palette index is looked up as three bytes; indices past the end of paletteAlpha
            // are opaque, so with alphas {0, 128, 255} index 3 gets 255.
            const unsigned index = samples[0];
            out.insert(out.end(), picture.palette.begin() + index * 3,
                       picture.palette.begin() + index * 3 + 3);
            if (hasTRNS) {
                out.push_back(index < picture.paletteAlpha.size() ? picture.paletteAlpha[index] : 255);
            }
            continue;
        }
        for (int channel = 0; channel < channels; ++channel) {
            out.push_back(static_cast<unsigned char>(to8Bits(samples[channel], picture.bitDepth)));
        }
        // The transparent sample is compared with the raw samples before scaling, so a 2-bit value
        // is given in 2-bit units; a match gives alpha 0, anything else 255.
        if (!picture.transparentSample.empty()) {
            const bool transparent =
                std::equal(picture.transparentSample.begin(), picture.transparentSample.end(), samples);
            out.push_back(transparent ? 0 : 255);
        }
    }
    return out;
}

// Every colour type at every bit depth PNG allows, interlaced or not, and each form of tRNS must
// come out as 8-bit samples in the listed render format.
TEST(ImagePngTest, DecodesEveryColourTypeAndBitDepthToEightBitSamples) {
    struct Case {
        const char* name;
        PngPicture picture;
        PixelFormat format;
    };
    std::vector<Case> cases = {
        {"grey 1 bit", pngPicture(PNG_COLOR_TYPE_GRAY, 1), PixelFormat::I8},
        {"grey 2 bits", pngPicture(PNG_COLOR_TYPE_GRAY, 2), PixelFormat::I8},
        {"grey 4 bits", pngPicture(PNG_COLOR_TYPE_GRAY, 4), PixelFormat::I8},
        {"grey 8 bits", pngPicture(PNG_COLOR_TYPE_GRAY, 8), PixelFormat::I8},
        {"grey 16 bits", pngPicture(PNG_COLOR_TYPE_GRAY, 16), PixelFormat::I8},
        {"grey and alpha 8 bits", pngPicture(PNG_COLOR_TYPE_GRAY_ALPHA, 8), PixelFormat::AI88},
        {"grey and alpha 16 bits", pngPicture(PNG_COLOR_TYPE_GRAY_ALPHA, 16), PixelFormat::AI88},
        {"RGB 8 bits", pngPicture(PNG_COLOR_TYPE_RGB, 8), PixelFormat::RGB888},
        {"RGB 16 bits", pngPicture(PNG_COLOR_TYPE_RGB, 16), PixelFormat::RGB888},
        {"RGBA 8 bits", pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8), PixelFormat::RGBA8888},
        {"RGBA 16 bits", pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 16), PixelFormat::RGBA8888},
        {"palette 1 bit", pngPicture(PNG_COLOR_TYPE_PALETTE, 1), PixelFormat::RGB888},
        {"palette 2 bits", pngPicture(PNG_COLOR_TYPE_PALETTE, 2), PixelFormat::RGB888},
        {"palette 4 bits", pngPicture(PNG_COLOR_TYPE_PALETTE, 4), PixelFormat::RGB888},
        {"palette 8 bits", pngPicture(PNG_COLOR_TYPE_PALETTE, 8), PixelFormat::RGB888},
        {"interlaced grey 2 bits", pngPicture(PNG_COLOR_TYPE_GRAY, 2, true), PixelFormat::I8},
        {"interlaced palette 4 bits", pngPicture(PNG_COLOR_TYPE_PALETTE, 4, true), PixelFormat::RGB888},
        {"interlaced RGBA 8 bits", pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8, true), PixelFormat::RGBA8888},
        {"interlaced RGB 16 bits", pngPicture(PNG_COLOR_TYPE_RGB, 16, true), PixelFormat::RGB888},
    };
    // Palette alphas turn the palette output from RGB888 into RGBA8888.
    Case paletteWithAlpha = {"palette 8 bits with tRNS", pngPicture(PNG_COLOR_TYPE_PALETTE, 8),
                             PixelFormat::RGBA8888};
    // The fourth entry has no alpha of its own: opaque.
    paletteWithAlpha.picture.paletteAlpha = {0, 128, 255};
    cases.push_back(paletteWithAlpha);
    // A grey picture with a transparent value becomes grey plus alpha.
    Case greyWithAlpha = {"grey 8 bits with tRNS", pngPicture(PNG_COLOR_TYPE_GRAY, 8), PixelFormat::AI88};
    // The transparent value is one of the picture's own samples, so at least the pixel holding it
    // turns transparent.
    greyWithAlpha.picture.transparentSample = {greyWithAlpha.picture.samples[3]};
    cases.push_back(greyWithAlpha);
    Case lowGreyWithAlpha = {"grey 2 bits with tRNS", pngPicture(PNG_COLOR_TYPE_GRAY, 2), PixelFormat::AI88};
    lowGreyWithAlpha.picture.transparentSample = {1};
    cases.push_back(lowGreyWithAlpha);
    Case rgbWithAlpha = {"RGB 8 bits with tRNS", pngPicture(PNG_COLOR_TYPE_RGB, 8), PixelFormat::RGBA8888};
    // The first pixel's own three samples, so that pixel at least becomes transparent.
    rgbWithAlpha.picture.transparentSample = {
        rgbWithAlpha.picture.samples[0], rgbWithAlpha.picture.samples[1], rgbWithAlpha.picture.samples[2]};
    cases.push_back(rgbWithAlpha);

    // Whatever its PNG form, each picture must decode unpremultiplied, uncompressed and without
    // mipmaps.
    for (const Case& c : cases) {
        const Decoded decoded = decode(image_fixtures::encodePNG(c.picture));
        ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.log;
        const Image& image = *decoded.image;
        EXPECT_EQ(image.getFileType(), Image::Format::PNG) << c.name;
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image.getWidth(), 9) << c.name;
        EXPECT_EQ(image.getHeight(), 7) << c.name;
        EXPECT_FALSE(image.hasPremultipliedAlpha()) << c.name;
        EXPECT_FALSE(image.isCompressed()) << c.name;
        EXPECT_EQ(image.getNumberOfMipmaps(), 0) << c.name;
        EXPECT_EQ(pixelsOf(image), expectedPixels(c.picture)) << c.name;
    }
}

// A PNG chunk with its CRC.
Bytes pngChunk(const char* type, const Bytes& content) {
    Bytes chunk;
    // The length is stored big-endian and counts only the content.
    const uint32_t length = static_cast<uint32_t>(content.size());
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<unsigned char>(length >> shift));
    }
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), content.begin(), content.end());
    // The CRC covers type and content but not the length, hence the start 4 bytes in; crc32(0,
    // nullptr, 0) gives zlib's starting value.
    const uLong crc = crc32(crc32(0, nullptr, 0), chunk.data() + 4, static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8) {
        chunk.push_back(static_cast<unsigned char>(crc >> shift));
    }
    return chunk;
}

// The file with `chunk` inserted after its header.
Bytes withChunkAfterHeader(const Bytes& file, const Bytes& chunk) {
    // 33 bytes are the 8-byte signature and the IHDR chunk: 4 length, 4 type, 13 data, 4 CRC.
    return concat(concat(slice(file, 0, 33), chunk), slice(file, 33, file.size()));
}

// Chunk types starting with a lowercase letter are ancillary in PNG, so a decoder may skip them;
// each goes right after IHDR, so the final order is prVt, tEXt, gAMA, ahead of the encoder's own
// chunks.
TEST(ImagePngTest, SkipsTheChunksThatDoNotShapeTheSamples) {
    const PngPicture picture = pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8);
    const Bytes plain = image_fixtures::encodePNG(picture);
    Bytes withChunks = withChunkAfterHeader(plain, pngChunk("gAMA", {0, 0, 0xB1, 0x8F}));
    withChunks =
        withChunkAfterHeader(withChunks, pngChunk("tEXt", bytesOf(std::string("Title\0a test", 12))));
    withChunks = withChunkAfterHeader(withChunks, pngChunk("prVt", {1, 2, 3}));
    const Decoded decoded = decode(withChunks);
    ASSERT_TRUE(decoded.ok) << decoded.log;
    EXPECT_EQ(pixelsOf(*decoded.image), expectedPixels(picture));
}

// A 1 x 2 RGBA picture at the default 8 bits: red at half alpha on top, opaque blue below;
// premultiplying would turn the top red from 255 to 128, and flipping would swap the pixels.
TEST(ImagePngTest, KeepsTheTopRowFirstAndTheSamplesUnpremultiplied) {
    PngPicture picture;
    picture.width = 1;
    picture.height = 2;
    picture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    picture.samples = {255, 0, 0, 128, 0, 0, 255, 255};
    const Decoded decoded = decode(image_fixtures::encodePNG(picture));
    ASSERT_TRUE(decoded.ok) << decoded.log;
    EXPECT_EQ(pixelsOf(*decoded.image), (Bytes{255, 0, 0, 128, 0, 0, 255, 255}));
}

TEST(ImagePngTest, DecodesTheSameInsideGzipAndTheCompressedContainer) {
    const Bytes file = image_fixtures::encodePNG(pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8));
    const Decoded plain = decode(file);
    ASSERT_TRUE(plain.ok) << plain.log;
    // gzip allows a file in several members; only the first used to be read.
    const size_t half = file.size() / 2;
    const Bytes twoMembers = concat(image_fixtures::gzip(slice(file, 0, half)),
                                    image_fixtures::gzip(slice(file, half, file.size() - half)));
    // Each wrapping must give the same format and the same bytes as the plain decode.
    for (const Bytes& wrapped : {image_fixtures::gzip(file), image_fixtures::container(file), twoMembers}) {
        const Decoded unwrapped = decode(wrapped);
        ASSERT_TRUE(unwrapped.ok) << unwrapped.log;
        EXPECT_EQ(unwrapped.image->getFileType(), Image::Format::PNG);
        EXPECT_EQ(unwrapped.image->getRenderFormat(), PixelFormat::RGBA8888);
        EXPECT_EQ(pixelsOf(*unwrapped.image), pixelsOf(*plain.image));
    }
}

// ---------------------------------------------------------------- JPEG

struct Rgb {
    // Channels are ints so differences from decoded bytes can go negative.
    int r;
    int g;
    int b;
};

// Four 16 x 16 squares of one colour each, so that the lossy encoding keeps
// the middle of every square close to its colour.
Bytes quadrants(int components, const Rgb colours[4]) {
    // The quadrant index is (y / 16) × 2 + x / 16: 0 top left, 1 top right, 2 bottom left, 3
    // bottom right. A grey picture uses only `r` of each colour.
    Bytes pixels;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const Rgb& colour = colours[(y / 16) * 2 + x / 16];
            if (components == 1) {
                pixels.push_back(static_cast<unsigned char>(colour.r));
            } else {
                pixels.insert(pixels.end(),
                              {static_cast<unsigned char>(colour.r), static_cast<unsigned char>(colour.g),
                               static_cast<unsigned char>(colour.b)});
            }
        }
    }
    return pixels;
}

::testing::AssertionResult near(const unsigned char* actual, const Rgb& expected, int components,
                                int tolerance) {
    // Only the first `components` channels are checked, so a grey pixel is compared with `r`
    // alone.
    const int wanted[] = {expected.r, expected.g, expected.b};
    for (int channel = 0; channel < components; ++channel) {
        // The byte promotes to int, so the difference may be negative before abs.
        if (std::abs(actual[channel] - wanted[channel]) > tolerance) {
            return ::testing::AssertionFailure() << "channel " << channel << " is " << int(actual[channel])
                                                 << ", expected " << wanted[channel];
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(ImageJpegTest, DecodesBaselineAndProgressiveGreyAndColourFiles) {
    const Rgb colours[4] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {128, 128, 128}};
    const Rgb greys[4] = {{20, 20, 20}, {90, 90, 90}, {160, 160, 160}, {240, 240, 240}};
    struct Case {
        const char* name;
        int components;
        bool progressive;
    };
    const Case cases[] = {
        {"baseline colour", 3, false},
        {"progressive colour", 3, true},
        {"baseline grey", 1, false},
        {"progressive grey", 1, true},
    };
    for (const Case& c : cases) {
        // Grey pictures use four grey levels, colour ones four strong colours.
        const Rgb* expected = c.components == 1 ? greys : colours;
        const Decoded decoded = decode(image_fixtures::encodeJPEG(
            32, 32, c.components, quadrants(c.components, expected), c.progressive));
        ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.log;
        const Image& image = *decoded.image;
        EXPECT_EQ(image.getFileType(), Image::Format::JPG) << c.name;
        EXPECT_EQ(image.getRenderFormat(), c.components == 1 ? PixelFormat::I8 : PixelFormat::RGB888)
            << c.name;
        EXPECT_EQ(image.getWidth(), 32) << c.name;
        EXPECT_EQ(image.getHeight(), 32) << c.name;
        EXPECT_EQ(image.getDataLen(), 32 * 32 * c.components) << c.name;
        EXPECT_FALSE(image.hasPremultipliedAlpha()) << c.name;
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            // The sampled pixel is 8 from every edge of its 16 x 16 square, (24, 8) for quadrant
            // 1.
            const int x = (quadrant % 2) * 16 + 8;
            const int y = (quadrant / 2) * 16 + 8;
            EXPECT_TRUE(
                near(image.getData() + (y * 32 + x) * c.components, expected[quadrant], c.components, 4))
                << c.name << ", quadrant " << quadrant;
        }
    }
}

TEST(ImageJpegTest, DecodesDespiteWarningsThatLeaveThePixelsWhole) {
    const Rgb colours[4] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {128, 128, 128}};
    Bytes file = image_fixtures::encodeJPEG(32, 32, 3, quadrants(3, colours), false);
    // The JFIF segment follows the start of image: FF E0, length, "JFIF", 0, major version.
    ASSERT_EQ(std::string(file.begin() + 6, file.begin() + 10), "JFIF");
    // A JFIF major version of 9 is unknown to the library; the test expects this to pass as a
    // warning with the pixels intact.
    file[11] = 9;
    const Decoded decoded = decode(file);
    ASSERT_TRUE(decoded.ok) << decoded.log;
    EXPECT_TRUE(near(decoded.image->getData() + (8 * 32 + 8) * 3, colours[0], 3, 4));
}

// The library used to say only "Unsupported color conversion request".
TEST(ImageJpegTest, RefusesCmykFilesNamingThem) {
    // mkdtemp fills in the X's in place, so the string's writable buffer is passed.
    std::string folder = ::testing::TempDir() + "tessera-cmyk-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    for (bool ycck : {false, true}) {
        SCOPED_TRACE(ycck ? "YCCK" : "CMYK");
        // An 8 x 8 file of one colour; decoded from memory the message speaks of "the data", read
        // from a file it quotes the path.
        const Bytes file = image_fixtures::encodeCmykJPEG(8, 8, ycck);
        const Decoded decoded = decode(file);
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.image->getData(), nullptr);
        EXPECT_EQ(decoded.log,
                  "tessera: Image::initWithJpgData: the data is a CMYK JPEG; this engine does not read CMYK "
                  "JPEGs\n");

        const std::string path = folder + "/print.jpg";
        // Written to disk so the same refusal can be checked through initWithImageFileThreadSafe.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ImagePtr image(new Image());
        StdoutCapture capture;
        EXPECT_FALSE(image->initWithImageFileThreadSafe(path));
        EXPECT_EQ(capture.finish(), "tessera: Image::initWithJpgData: \"" + path +
                                        "\" is a CMYK JPEG; this engine does not read CMYK JPEGs\n");
    }
    tessera::FileUtils::destroyInstance();
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------- TIFF

TEST(ImageTiffTest, DecodesToPremultipliedRgbaTopRowFirst) {
    // 3 x 2 RGB pixels, then 2 x 2 RGBA pixels with unassociated alpha.
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const Bytes rgba = {255, 0, 0, 255, 0, 255, 0, 128, 200, 100, 50, 0, 100, 200, 250, 51};
    struct Case {
        const char* name;
        Bytes file;
        Bytes expected;
    };
    // RGB input gains alpha 255. With alpha, 0, 255, 0 at 128 becomes 0, 128, 0; anything at alpha
    // 0 becomes all zero; 100, 200, 250 at 51 becomes 20, 40, 50.
    const Case cases[] = {
        {"RGB, 3 x 2, uncompressed",
         image_fixtures::encodeTIFF(3, 2, 3, rgb, false),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}},
        {"RGB, 3 x 2, LZW",
         image_fixtures::encodeTIFF(3, 2, 3, rgb, true),
         {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255, 40, 50, 60, 255, 70, 80, 90, 255}},
        // Colours times alpha / 255, rounded.
        {"RGBA with unassociated alpha, 2 x 2",
         image_fixtures::encodeTIFF(2, 2, 4, rgba, false),
         {255, 0, 0, 255, 0, 128, 0, 128, 0, 0, 0, 0, 20, 40, 50, 51}},
    };
    for (const Case& c : cases) {
        const Decoded decoded = decode(c.file);
        ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.log;
        const Image& image = *decoded.image;
        EXPECT_EQ(image.getFileType(), Image::Format::TIFF) << c.name;
        EXPECT_EQ(image.getRenderFormat(), PixelFormat::RGBA8888) << c.name;
        // TIFF output counts as premultiplied even when the file has no alpha.
        EXPECT_TRUE(image.hasPremultipliedAlpha()) << c.name;
        const Bytes pixels = pixelsOf(image);
        ASSERT_EQ(pixels.size(), c.expected.size()) << c.name;
        for (size_t index = 0; index < pixels.size(); ++index) {
            // One unit of slack allows for rounding in the premultiplication.
            EXPECT_NEAR(pixels[index], c.expected[index], 1) << c.name << ", byte " << index;
        }
    }
}

// ---------------------------------------------------------------- WebP

TEST(ImageWebpTest, DecodesLosslessExactlyAndLossyClosely) {
    Bytes rgba;
    // Four 8 x 8 quadrants: red high on the left, green high on top, blue high where left and top
    // differ, alpha 255 on top and 100 below.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool left = x < 8;
            const bool top = y < 8;
            rgba.insert(rgba.end(), {static_cast<unsigned char>(left ? 240 : 20),
                                     static_cast<unsigned char>(top ? 200 : 40),
                                     static_cast<unsigned char>(left == top ? 60 : 180),
                                     static_cast<unsigned char>(top ? 255 : 100)});
        }
    }
    const Decoded lossless = decode(image_fixtures::encodeWebP(16, 16, rgba, true));
    ASSERT_TRUE(lossless.ok) << lossless.log;
    EXPECT_EQ(lossless.image->getFileType(), Image::Format::WEBP);
    EXPECT_EQ(lossless.image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(lossless.image->getWidth(), 16);
    EXPECT_FALSE(lossless.image->hasPremultipliedAlpha());
    // Lossless must match byte for byte, with alpha left unpremultiplied.
    EXPECT_EQ(pixelsOf(*lossless.image), rgba);

    const Decoded lossy = decode(image_fixtures::encodeWebP(16, 16, rgba, false));
    ASSERT_TRUE(lossy.ok) << lossy.log;
    EXPECT_EQ(lossy.image->getRenderFormat(), PixelFormat::RGBA8888);
    const Bytes pixels = pixelsOf(*lossy.image);
    ASSERT_EQ(pixels.size(), rgba.size());
    // The points 3 and 12 lie well inside their quadrants, away from the boundaries where lossy
    // coding blurs colours.
    for (int y : {3, 12}) {
        for (int x : {3, 12}) {
            const size_t at = (y * 16 + x) * 4;
            for (int channel = 0; channel < 4; ++channel) {
                EXPECT_NEAR(pixels[at + channel], rgba[at + channel], 8)
                    << x << ", " << y << ", channel " << channel;
            }
        }
    }
}

// ---------------------------------------------------------------- TGA

TEST(ImageTgaTest, DecodesUncompressedAndRunLengthFilesTopRowFirst) {
    using image_fixtures::tgaHeader;
    // In the descriptor, bit 5 (0x20) marks rows stored top first; the low four bits count alpha
    // bits, 8 in the 32-bit cases.
    constexpr unsigned char kBottomUp = 0x00;
    constexpr unsigned char kTopDown = 0x20;
    // Two rows of two pixels, as stored: B, G, R (and A).
    const Bytes bgrTopRow = {3, 2, 1, 6, 5, 4};
    const Bytes bgrBottomRow = {9, 8, 7, 12, 11, 10};
    const Bytes rgbTopDown = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Case {
        const char* name;
        Bytes file;
        PixelFormat format;
        int width;
        int height;
        Bytes expected;
    };
    // Image types: 2 uncompressed colour, 3 uncompressed grey, 10 run-length colour. A packet byte
    // with the high bit set repeats the next pixel (low 7 bits) + 1 times, so 0x82 gives 3 copies;
    // without it, that many + 1 literal pixels follow, so 0x01 gives 2. A run may cross a row's
    // end, and 0xFF asks for 128 pixels of which only the picture's 2 are used.
    const Case cases[] = {
        {"24 bits, top row stored first",
         concat(tgaHeader(2, 2, 2, 24, kTopDown, ""), concat(bgrTopRow, bgrBottomRow)), PixelFormat::RGB888,
         2, 2, rgbTopDown},
        {"24 bits, bottom row stored first",
         concat(tgaHeader(2, 2, 2, 24, kBottomUp, ""), concat(bgrBottomRow, bgrTopRow)), PixelFormat::RGB888,
         2, 2, rgbTopDown},
        {"24 bits, one pixel B, G, R",
         concat(tgaHeader(2, 1, 1, 24, kTopDown, ""), {30, 20, 10}),
         PixelFormat::RGB888,
         1,
         1,
         {10, 20, 30}},
        {"24 bits after an ID field",
         concat(tgaHeader(2, 1, 1, 24, kTopDown, "made by a test"), {30, 20, 10}),
         PixelFormat::RGB888,
         1,
         1,
         {10, 20, 30}},
        {"32 bits",
         concat(tgaHeader(2, 2, 1, 32, kTopDown | 8, ""), {3, 2, 1, 255, 6, 5, 4, 0}),
         PixelFormat::RGBA8888,
         2,
         1,
         {1, 2, 3, 255, 4, 5, 6, 0}},
        {"8-bit grey, bottom row stored first",
         concat(tgaHeader(3, 1, 3, 8, kBottomUp, "id"), {30, 20, 10}),
         PixelFormat::I8,
         1,
         3,
         {10, 20, 30}},
        {"run-length, 24 bits: a run of 3 and 2 literals",
         concat(tgaHeader(10, 5, 1, 24, kTopDown, "rle"), {0x82, 30, 20, 10, 0x01, 3, 2, 1, 6, 5, 4}),
         PixelFormat::RGB888,
         5,
         1,
         {10, 20, 30, 10, 20, 30, 10, 20, 30, 1, 2, 3, 4, 5, 6}},
        {"run-length, 32 bits: a run across the row end, bottom row first",
         concat(tgaHeader(10, 2, 2, 32, kBottomUp | 8, ""), {0x83, 3, 2, 1, 4}),
         PixelFormat::RGBA8888,
         2,
         2,
         {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}},
        {"run-length with a run longer than the picture",
         concat(tgaHeader(10, 2, 1, 24, kTopDown, ""), {0xFF, 3, 2, 1}),
         PixelFormat::RGB888,
         2,
         1,
         {1, 2, 3, 1, 2, 3}},
    };
    // No TGA decode is premultiplied, even with 8 alpha bits.
    for (const Case& c : cases) {
        const Decoded decoded = decode(c.file);
        ASSERT_TRUE(decoded.ok) << c.name << ": " << decoded.log;
        const Image& image = *decoded.image;
        EXPECT_EQ(image.getFileType(), Image::Format::TGA) << c.name;
        EXPECT_EQ(image.getRenderFormat(), c.format) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        EXPECT_FALSE(image.hasPremultipliedAlpha()) << c.name;
        EXPECT_EQ(pixelsOf(image), c.expected) << c.name;
    }
}

// memcpy reads the 16-bit word without assuming alignment, in host byte order.
uint16_t wordAt(const Image& image, int index) {
    uint16_t word = 0;
    std::memcpy(&word, image.getData() + index * 2, sizeof(word));
    return word;
}

TEST(ImageTgaTest, RepacksSixteenBitPixelsWithTheAlphaBitLowest) {
    // Stored A1 R5 G5 B5, little-endian: red 31, green 16, blue 1.
    constexpr uint16_t kStored = (31 << 10) | (16 << 5) | 1;
    const Bytes transparentRed = {static_cast<unsigned char>(kStored),
                                  static_cast<unsigned char>(kStored >> 8)};
    // 0x80 in the high byte sets bit 15, the stored alpha bit.
    const Bytes opaqueRed = {static_cast<unsigned char>(kStored),
                             static_cast<unsigned char>((kStored >> 8) | 0x80)};
    // Repacked, red moves to bits 11-15, green to 6-10, blue to 1-5 and alpha to bit 0: red 31 <<
    // 11 is 0xF800.
    constexpr uint16_t kRepacked = (31 << 11) | (16 << 6) | (1 << 1);

    // Descriptor 0x21: rows top first, one alpha bit; the two pixels, transparent then opaque,
    // must repack with alpha bit 0 then 1.
    const Decoded withAlphaBit =
        decode(concat(image_fixtures::tgaHeader(2, 2, 1, 16, 0x21, ""), concat(transparentRed, opaqueRed)));
    ASSERT_TRUE(withAlphaBit.ok) << withAlphaBit.log;
    EXPECT_EQ(withAlphaBit.image->getRenderFormat(), PixelFormat::RGB5A1);
    EXPECT_EQ(wordAt(*withAlphaBit.image, 0), kRepacked);
    EXPECT_EQ(wordAt(*withAlphaBit.image, 1), kRepacked | 1);

    // Without an alpha bit in the descriptor, the attribute bit means nothing: opaque.
    const Decoded noAlphaBit =
        decode(concat(image_fixtures::tgaHeader(2, 1, 1, 16, 0x20, ""), transparentRed));
    ASSERT_TRUE(noAlphaBit.ok) << noAlphaBit.log;
    EXPECT_EQ(wordAt(*noAlphaBit.image, 0), kRepacked | 1);
}

// ---------------------------------------------------------------- files

TEST(ImageFileTest, ReadsAFileByItsPathAndRefusesWhatCannotBeRead) {
    // A real PNG on disk, read through both the plain and the thread-safe entry point.
    std::string folder = ::testing::TempDir() + "tessera-images-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/picture.png";
    const Bytes file = image_fixtures::encodePNG(pngPicture(PNG_COLOR_TYPE_RGB, 8));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    ImagePtr image(new Image());
    ASSERT_TRUE(image->initWithImageFile(path));
    // The path given is kept as the image's file path.
    EXPECT_EQ(image->getFilePath(), path);
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGB888);
    ImagePtr threadSafe(new Image());
    ASSERT_TRUE(threadSafe->initWithImageFileThreadSafe(path));
    // Both entry points must produce the same pixels.
    EXPECT_EQ(pixelsOf(*threadSafe), pixelsOf(*image));

    struct Case {
        const char* name;
        std::function<bool(Image*)> init;
        const char* logged;
    };
    // A missing path must log that it cannot be read; a bare name the thread-safe loader cannot
    // find must log that it is not among the resources.
    const Case refused[] = {
        {"a missing file",
         [&folder](Image* other) { return other->initWithImageFile(folder + "/missing.png"); },
         "tessera: Image::initWithImageFile: cannot read"},
        {"a name no lookup found, on the loading thread",
         [](Image* other) { return other->initWithImageFileThreadSafe("picture.png"); },
         "tessera: Image::initWithImageFile: no file \"picture.png\" among the resources"},
    };
    for (const Case& c : refused) {
        ImagePtr other(new Image());
        StdoutCapture capture;
        EXPECT_FALSE(c.init(other.get())) << c.name;
        const std::string log = capture.finish();
        // Checked as a substring, so other text may surround the message.
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << " logged: " << log;
    }
    tessera::FileUtils::destroyInstance();
    std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------- raw data

TEST(ImageRawDataTest, CopiesRgbaPixelsOfTheGivenSize) {
    const Bytes white(16, 0xFF);
    ImagePtr image(new Image());
    // 16 bytes are exactly 2 x 2 RGBA pixels; the `true` passed is what hasPremultipliedAlpha
    // reports back.
    ASSERT_TRUE(image->initWithRawData(white.data(), 16, 2, 2, 8, true));
    EXPECT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_TRUE(image->hasPremultipliedAlpha());
    EXPECT_EQ(pixelsOf(*image), white);

    struct Case {
        const char* name;
        ssize_t length;
        int width;
        int height;
    };
    // Zero or negative sides are refused, as are 15 bytes when 2 x 2 RGBA needs 16.
    const Case refused[] = {
        {"no width", 16, 0, 2},
        {"no height", 16, 2, 0},
        {"negative size", 16, -2, -2},
        {"fewer bytes than pixels", 15, 2, 2},
    };
    for (const Case& c : refused) {
        ImagePtr other(new Image());
        StdoutCapture capture;
        EXPECT_FALSE(other->initWithRawData(white.data(), c.length, c.width, c.height, 8, false)) << c.name;
        EXPECT_NE(capture.finish().find("tessera: Image::initWithRawData:"), std::string::npos) << c.name;
        // A refused init leaves no pixel data behind.
        EXPECT_EQ(other->getData(), nullptr) << c.name;
    }
}

// ---------------------------------------------------------------- bad files

// The start of a chunk that states 0x49000000 bytes.
Bytes hugeChunk(const char* type) {
    // Only the type and 8 bytes follow the stated length, with no CRC, so the reader runs out of
    // input inside the chunk.
    Bytes chunk = {0x49, 0, 0, 0};
    chunk.insert(chunk.end(), type, type + 4);
    return concat(chunk, {1, 2, 3, 4, 5, 6, 7, 8});
}

// A PNG whose IHDR states another size than the encoded rows have.
Bytes pngStatingSize(const Bytes& file, uint32_t width, uint32_t height) {
    // IHDR's 13 data bytes start at offset 16, after the signature and the chunk's length and
    // type; width then height, each big-endian. The chunk is rebuilt by pngChunk so its CRC still
    // matches and only the size lies.
    const Bytes signature = slice(file, 0, 8);
    Bytes header = slice(file, 16, 13);
    for (int index = 0; index < 4; ++index) {
        header[index] = static_cast<unsigned char>(width >> (24 - 8 * index));
        header[4 + index] = static_cast<unsigned char>(height >> (24 - 8 * index));
    }
    return concat(concat(signature, pngChunk("IHDR", header)), slice(file, 33, file.size()));
}

// The offset of the first two bytes FF, marker.
size_t jpegMarker(const Bytes& file, unsigned char marker) {
    // Returns file.size() when no such pair is found.
    for (size_t index = 0; index + 1 < file.size(); ++index) {
        if (file[index] == 0xFF && file[index + 1] == marker) {
            return index;
        }
    }
    return file.size();
}

// A JPEG whose frame header states another size.
Bytes jpegStatingSize(Bytes file, int width, int height) {
    // The baseline frame header (C0) is used if present, else the progressive one (C2); after FF
    // and the marker come a 2-byte length and 1-byte precision, so height sits at offsets 5-6 and
    // width at 7-8, big-endian.
    const size_t frame =
        jpegMarker(file, 0xC0) != file.size() ? jpegMarker(file, 0xC0) : jpegMarker(file, 0xC2);
    file[frame + 5] = static_cast<unsigned char>(height >> 8);
    file[frame + 6] = static_cast<unsigned char>(height);
    file[frame + 7] = static_cast<unsigned char>(width >> 8);
    file[frame + 8] = static_cast<unsigned char>(width);
    return file;
}

// The value of a little-endian TIFF's first-directory entry for `tag`, replaced.
Bytes tiffWithEntry(Bytes file, uint16_t tag, uint32_t value) {
    // Bytes 4-7 give the first directory's offset; it starts with a 2-byte entry count, then
    // 12-byte entries of tag, type, count, and the value at offset 8.
    const uint32_t directory =
        file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<uint32_t>(file[7]) << 24);
    const int entries = file[directory] | (file[directory + 1] << 8);
    for (int entry = 0; entry < entries; ++entry) {
        unsigned char* at = file.data() + directory + 2 + entry * 12;
        if ((at[0] | (at[1] << 8)) == tag) {
            const uint16_t type = static_cast<uint16_t>(at[2] | (at[3] << 8));
            // SHORT values sit in the entry's first two value bytes.
            const int bytes = type == 3 ? 2 : 4;
            for (int index = 0; index < bytes; ++index) {
                at[8 + index] = static_cast<unsigned char>(value >> (8 * index));
            }
        }
    }
    return file;
}

// A 1 x 1, 24-bit TGA header that states an ID field of `length` bytes.
Bytes tgaWithIdLength(unsigned char length) {
    // The ID length is stated with no ID bytes after the header, so whatever follows is taken as
    // ID.
    Bytes header = image_fixtures::tgaHeader(2, 1, 1, 24, 0, "");
    header[0] = length;
    return header;
}

Bytes flipBytes(Bytes file, size_t from, size_t count) {
    for (size_t index = from; index < from + count && index < file.size(); ++index) {
        // XOR with a non-zero mask changes every byte it touches; the range stops at the file's
        // end.
        file[index] ^= 0x5A;
    }
    return file;
}

// The engine's compressed container with another length in its header.
Bytes withStatedLength(Bytes container, uint32_t length) {
    for (int index = 0; index < 4; ++index) {
        // The stated length sits at bytes 12-15, big-endian.
        container[12 + index] = static_cast<unsigned char>(length >> (24 - 8 * index));
    }
    return container;
}

// A 2 x 2, 24-bit BMP file: its 14-byte file header, its 40-byte picture
// header, two rows of 8 bytes.
Bytes bmpFile() {
    Bytes file = bytesOf("BM");
    const auto append32 = [&file](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            file.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    // File size 70 = 14 + 40 + 16, reserved 0, pixel offset 54 = 14 + 40; then the picture
    // header's size 40, width 2, height 2.
    append32(70);
    append32(0);
    append32(54);
    append32(40);
    append32(2);
    append32(2);
    // Planes 1 and 24 bits per pixel share this 32-bit write as two little-endian 16-bit fields;
    // then no compression and 16 bytes of pixels, each 6-byte row padded to 8.
    append32(1 | (24 << 16));
    append32(0);
    append32(16);
    append32(2835);
    append32(2835);
    append32(0);
    append32(0);
    return concat(file, Bytes(16, 0x7F));
}

TEST(ImageBadFileTest, RefusesCorruptTruncatedAndLyingFilesWithALoggedError) {
    using image_fixtures::tgaHeader;
    const Bytes png = image_fixtures::encodePNG(pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8));
    const Bytes interlacedPng = image_fixtures::encodePNG(pngPicture(PNG_COLOR_TYPE_RGB, 8, true));
    const Rgb colours[4] = {{250, 10, 10}, {10, 250, 10}, {10, 10, 250}, {128, 128, 128}};
    const Bytes jpeg = image_fixtures::encodeJPEG(32, 32, 3, quadrants(3, colours), false);
    const Bytes progressiveJpeg = image_fixtures::encodeJPEG(32, 32, 3, quadrants(3, colours), true);
    // Each RGB byte is index × 37 modulo 256, so neighbouring bytes differ.
    Bytes rgb(8 * 8 * 3);
    for (size_t index = 0; index < rgb.size(); ++index) {
        rgb[index] = static_cast<unsigned char>(index * 37);
    }
    const Bytes tiff = image_fixtures::encodeTIFF(8, 8, 3, rgb, false);
    const Bytes lzwTiff = image_fixtures::encodeTIFF(8, 8, 3, rgb, true);
    const Bytes rgba(16 * 16 * 4, 0x80);
    const Bytes webp = image_fixtures::encodeWebP(16, 16, rgba, false);
    const Bytes losslessWebp = image_fixtures::encodeWebP(16, 16, rgba, true);
    // TIFF tag numbers of StripOffsets and ImageWidth, for tiffWithEntry.
    constexpr uint16_t kStripOffsets = 273;
    constexpr uint16_t kImageWidth = 256;
    // 16 MiB of zeros compress to a small container; the case below damages its last two bytes.
    const Bytes zeros = image_fixtures::container(Bytes(16 * 1024 * 1024, 0));

    struct Case {
        const char* name;
        Bytes file;
        std::string logged;
    };
    // Each side must be 1 to 16384, so 20000 x 1 and 16385 x 16385 are refused from the header.
    // The text and BMP cases expect a TGA message: data no signature matches ends at the TGA
    // reader. TGA sizes: the header is 18 bytes, so 17 is short; 2 x 2 at 24 bits needs 12 bytes,
    // 11 are given; in the run-length case 0x81 gives 2 pixels, then 0x00 asks for one literal of
    // 3 bytes with only 2 left.
    const Case cases[] = {
        {"PNG cut in half", slice(png, 0, png.size() / 2),
         "Image::initWithPngData: pngReaderCallback failed"},
        {"PNG cut after its header", slice(png, 0, 33), "Image::initWithPngData:"},
        {"PNG without its end chunk", slice(png, 0, png.size() - 12), "Image::initWithPngData:"},
        {"interlaced PNG cut in half", slice(interlacedPng, 0, interlacedPng.size() / 2),
         "Image::initWithPngData:"},
        {"PNG with damaged image data", flipBytes(png, 45, 8), "Image::initWithPngData:"},
        {"PNG stating more rows than it has", pngStatingSize(png, 9, 700), "Image::initWithPngData:"},
        {"PNG stating 20000 x 1", pngStatingSize(png, 20000, 1), "Image::initWithPngData: refusing an image"},
        {"PNG stating 16385 x 16385", pngStatingSize(png, 16385, 16385),
         "Image::initWithPngData: refusing an image"},
        {"PNG stating 0 x 7", pngStatingSize(png, 0, 7), "Image::initWithPngData:"},
        {"PNG with a palette chunk stating a gigabyte", withChunkAfterHeader(png, hugeChunk("sPLT")),
         "Image::initWithPngData: pngReaderCallback failed"},
        {"PNG with a private chunk stating a gigabyte", withChunkAfterHeader(png, hugeChunk("prVt")),
         "Image::initWithPngData: pngReaderCallback failed"},
        {"JPEG cut in half", slice(jpeg, 0, jpeg.size() / 2), "Image::initWithJpgData:"},
        {"progressive JPEG cut in half", slice(progressiveJpeg, 0, progressiveJpeg.size() / 2),
         "Image::initWithJpgData:"},
        {"JPEG cut after 5 bytes", slice(jpeg, 0, 5), "Image::initWithJpgData:"},
        {"JPEG with damaged scan data", flipBytes(jpeg, jpegMarker(jpeg, 0xDA) + 20, 40),
         "Image::initWithJpgData:"},
        {"JPEG stating 64 x 64", jpegStatingSize(jpeg, 64, 64), "Image::initWithJpgData:"},
        {"JPEG stating 30000 x 30000", jpegStatingSize(jpeg, 30000, 30000),
         "Image::initWithJpgData: refusing an image"},
        {"JPEG stating 0 rows", jpegStatingSize(jpeg, 32, 0), "Image::initWithJpgData:"},
        {"TIFF cut in half", slice(tiff, 0, tiff.size() / 2), "Image::initWithTiffData:"},
        {"TIFF cut after its header", slice(tiff, 0, 8), "Image::initWithTiffData:"},
        {"LZW TIFF with damaged strips", flipBytes(lzwTiff, 8, 40), "Image::initWithTiffData:"},
        {"TIFF whose strip lies past the end", tiffWithEntry(tiff, kStripOffsets, 0x7FFFFFF0),
         "Image::initWithTiffData: the pixels of the 8 x 8 image cannot be read"},
        {"TIFF stating 20000 pixels wide", tiffWithEntry(tiff, kImageWidth, 20000),
         "Image::initWithTiffData: refusing an image"},
        {"lossy WebP cut in half", slice(webp, 0, webp.size() / 2), "Image::initWithWebpData:"},
        {"lossless WebP cut in half", slice(losslessWebp, 0, losslessWebp.size() / 2),
         "Image::initWithWebpData:"},
        {"WebP cut to its 13 first bytes", slice(webp, 0, 13), "Image::initWithWebpData:"},
        {"WebP with damaged data", flipBytes(losslessWebp, 30, 20), "Image::initWithWebpData:"},
        {"TGA shorter than its header", slice(tgaHeader(2, 1, 1, 24, 0, ""), 0, 17),
         "Image::initWithTGAData:"},
        {"TGA with fewer pixels than stated", concat(tgaHeader(2, 2, 2, 24, 0, ""), Bytes(11, 0)),
         "Image::initWithTGAData: the file ends"},
        {"TGA whose ID field swallows the pixels", concat(tgaWithIdLength(200), {1, 2, 3}),
         "Image::initWithTGAData: the file ends"},
        {"run-length TGA ending early", concat(tgaHeader(10, 4, 1, 24, 0, ""), {0x81, 1, 2, 3, 0x00, 4, 5}),
         "Image::initWithTGAData: the run-length data ends"},
        {"run-length TGA far too short for its size",
         concat(tgaHeader(10, 16000, 16000, 32, 0, ""), {0xFF, 1, 2, 3, 4}),
         "Image::initWithTGAData: the file ends"},
        {"colour-mapped TGA", concat(tgaHeader(1, 1, 1, 8, 0, ""), {0}),
         "Image::initWithTGAData: colour-mapped"},
        {"run-length grey TGA", concat(tgaHeader(11, 1, 1, 8, 0, ""), {0, 0}), "Image::initWithTGAData:"},
        {"TGA of 15 bits per pixel", concat(tgaHeader(2, 1, 1, 15, 0, ""), {0, 0}),
         "Image::initWithTGAData:"},
        {"grey TGA of 16 bits per pixel", concat(tgaHeader(3, 1, 1, 16, 0, ""), {0, 0}),
         "Image::initWithTGAData:"},
        {"TGA of negative size", concat(tgaHeader(2, -2, -2, 24, 0, ""), Bytes(12, 0)),
         "Image::initWithTGAData:"},
        {"TGA of no width", concat(tgaHeader(2, 0, 5, 24, 0, ""), Bytes(12, 0)), "Image::initWithTGAData:"},
        {"TGA stating 20000 x 1", concat(tgaHeader(2, 20000, 1, 8 * 3, 0, ""), Bytes(60000, 0)),
         "Image::initWithTGAData: refusing an image"},
        {"text that is no image", bytesOf("<html><body>404 Not Found</body></html>"),
         "Image::initWithTGAData:"},
        {"gzip stream cut in half", slice(image_fixtures::gzip(png), 0, image_fixtures::gzip(png).size() / 2),
         "Image::initWithImageData: the compressed data cannot be unwrapped"},
        {"compressed container with damaged data", flipBytes(image_fixtures::container(png), 20, 10),
         "Image::initWithImageData: the compressed data cannot be unwrapped"},
        {"compressed container stating 0 bytes", withStatedLength(image_fixtures::container(png), 0),
         "ZipUtils: cannot unwrap a compressed container: the data inflates to more than the 0 bytes its "
         "header states"},
        {"compressed container stating a byte more",
         withStatedLength(image_fixtures::container(png), static_cast<uint32_t>(png.size() + 1)),
         "ZipUtils: cannot unwrap a compressed container: the data inflates to " +
             std::to_string(png.size()) + " bytes, not the " + std::to_string(png.size() + 1) +
             " its header states"},
        // Used to be inflated whole, then read as TGA image type 0. Its
        // checksum is broken: only its head may be inflated for the message to show.
        {"compressed container of 16 MiB of zeros", flipBytes(zeros, zeros.size() - 2, 2),
         "Image::initWithImageData: the compressed container holds no picture in a format this engine reads; "
         "not inflated further"},
        {"nothing", {}, "Image::initWithImageData: no data"},
        // Used to be called an unsupported TGA image type.
        {"BMP file", bmpFile(), "Image::initWithTGAData: the format is not recognised"},
        // Used to be inflated whole before the format was looked at.
        {"gzip of 16 MiB of zeros", image_fixtures::gzip(Bytes(16 * 1024 * 1024, 0)),
         "Image::initWithImageData: the gzip data holds no picture in a format this engine reads; not "
         "inflated further"},
    };
    // Every refusal must leave no data, a zero length, and a message holding the case's text after
    // the engine's prefix.
    for (const Case& c : cases) {
        const Decoded decoded = decode(c.file);
        EXPECT_FALSE(decoded.ok) << c.name;
        EXPECT_EQ(decoded.image->getData(), nullptr) << c.name;
        EXPECT_EQ(decoded.image->getDataLen(), 0) << c.name;
        EXPECT_NE(decoded.log.find("tessera: " + c.logged), std::string::npos)
            << c.name << " logged: " << decoded.log;
    }
}

// ---------------------------------------------------------------- wrapped files

// `head`, then 4 MiB of zeros, wrapped; its end damaged, so that only a
// refusal from its head shows a message of its own.
Bytes zerosAfter(const Bytes& head, bool inContainer) {
    // The last two bytes of the wrapped data are flipped.
    const Bytes data = concat(head, Bytes(4 * 1024 * 1024, 0));
    const Bytes wrapped = inContainer ? image_fixtures::container(data) : image_fixtures::gzip(data);
    return flipBytes(wrapped, wrapped.size() - 2, 2);
}

// A picture's header followed by zeros used to be inflated whole, up to
// 2 GiB, before the decoder saw that nothing followed the header.
TEST(ImageWrappedTest, IsInflatedNoFurtherThanThePictureItsHeaderStatesCanNeed) {
    // Only the signature and an IHDR stating 37 x 23: 33 bytes.
    const Bytes png37x23 = slice(
        pngStatingSize(image_fixtures::encodePNG(pngPicture(PNG_COLOR_TYPE_RGB_ALPHA, 8)), 37, 23), 0, 33);
    // Start of image, then a baseline frame header: length 17, precision 8, height 23, width 37, 3
    // components, cut there.
    const Bytes jpeg37x23 = {0xFF, 0xD8, 0xFF, 0xC0, 0, 17, 8, 0, 23, 0, 37, 3};
    // A little-endian TIFF header pointing to a directory at offset 8, where only zeros follow, so
    // the directory states no size.
    const Bytes emptyTiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // The 128-byte DDS header alone.
    const Bytes dds37x23 = slice(texture_files::dds("DXT1", 37, 23, 1, {}), 0, 128);
    struct Case {
        const char* name;
        Bytes file;
        std::string logged;
    };
    // PNG: 23 × (1 + 37 × 4) = 3427, doubled 6854, plus 1048576 gives 1055430. JPEG: 10 × 37 × 23
    // × 3 = 25530, plus the frame header's offset 2 and 1048576, gives 1074108. DDS: 128 + 8 × 37
    // × 23 = 6936, plus 1048576, gives 1055512. Sizes outside 1 to 16384 are refused from the
    // header alone.
    const Case cases[] = {
        // 23 rows of a filter byte and 37 RGBA pixels, twice, and 1 MiB.
        {"PNG in gzip", zerosAfter(png37x23, false),
         "the gzip data inflates past the 1055430 bytes that a PNG of 37 x 23 pixels can need"},
        {"PNG in the container", zerosAfter(png37x23, true),
         "the compressed container inflates past the 1055430 bytes that a PNG of 37 x 23 pixels can need"},
        // 10 bytes a pixel and component after the frame header's offset, and 1 MiB.
        {"JPEG", zerosAfter(jpeg37x23, false),
         "the gzip data inflates past the 1074108 bytes that a JPEG of 37 x 23 pixels can need"},
        // The header's 128 bytes, 8 bytes a pixel, and 1 MiB.
        {"DDS", zerosAfter(dds37x23, true),
         "the compressed container inflates past the 1055512 bytes that a DDS of 37 x 23 pixels can need"},
        {"PNG of 0 x 23 pixels", zerosAfter(pngStatingSize(png37x23, 0, 23), false),
         "the gzip data holds a PNG of 0 x 23 pixels, which cannot be read (each side must be 1 to 16384)"},
        {"TIFF whose directory is zeros", zerosAfter(emptyTiff, false),
         "the gzip data holds a TIFF of 0 x 0 pixels, which cannot be read (each side must be 1 to 16384)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded decoded = decode(c.file);
        EXPECT_FALSE(decoded.ok);
        EXPECT_EQ(decoded.image->getData(), nullptr);
        // The message must end with "; not inflated further" and a newline.
        EXPECT_NE(
            decoded.log.find("tessera: Image::initWithImageData: " + c.logged + "; not inflated further\n"),
            std::string::npos)
            << decoded.log;
    }

    // Read from a file, the file is named.
    std::string folder = ::testing::TempDir() + "tessera-wrapped-XXXXXX";
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::string path = folder + "/logo.png";
    // The gzip form, written to disk so the message quotes the path.
    const Bytes file = zerosAfter(png37x23, false);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ImagePtr image(new Image());
    StdoutCapture capture;
    EXPECT_FALSE(image->initWithImageFileThreadSafe(path));
    const std::string log = capture.finish();
    EXPECT_NE(log.find("tessera: Image::initWithImageData: the gzip data in \"" + path +
                       "\" inflates past the 1055430 bytes that a PNG of 37 x 23 pixels can need"),
              std::string::npos)
        << log;
    tessera::FileUtils::destroyInstance();
    std::filesystem::remove_all(folder);
}

TEST(ImageWrappedTest, EveryFormatDecodesAsItsPlainFileInsideGzipAndTheContainer) {
    // Noise keeps the encoders from shrinking the data much; the RGB input is just the first 24 ×
    // 16 × 3 noise bytes.
    const Bytes rgba = image_fixtures::noise(24 * 16 * 4);
    const Bytes rgb(rgba.begin(), rgba.begin() + 24 * 16 * 3);
    // 24 x 16 pixels are 6 x 4 = 24 blocks of 4 x 4, hence 24 repeats of an 8-byte block for PKM
    // and of a 16-byte block for DDS DXT5 and KTX.
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"JPEG", image_fixtures::encodeJPEG(24, 16, 3, rgb, true)},
        {"TIFF", image_fixtures::encodeTIFF(24, 16, 4, rgba, true)},
        {"WebP", image_fixtures::encodeWebP(24, 16, rgba, true)},
        {"TGA", concat(image_fixtures::tgaHeader(2, 24, 16, 32, 0, ""), rgba)},
        {"PVR", texture_files::pvr3(0x0808080861626772, 24, 16, 1, rgba)},
        {"PKM", texture_files::pkm(24, 16, texture_files::repeated(slice(rgba, 0, 8), 24))},
        {"DDS", texture_files::dds("DXT5", 24, 16, 1, texture_files::repeated(slice(rgba, 0, 16), 24))},
        {"KTX", texture_files::ktx(0x8C93, 24, 16, {texture_files::repeated(slice(rgba, 0, 16), 24)})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded plain = decode(c.file);
        ASSERT_TRUE(plain.ok) << plain.log;
        // Each wrapping must give the plain file's render format and pixels.
        for (const Bytes& wrapped : {image_fixtures::gzip(c.file), image_fixtures::container(c.file)}) {
            const Decoded unwrapped = decode(wrapped);
            ASSERT_TRUE(unwrapped.ok) << unwrapped.log;
            EXPECT_EQ(unwrapped.image->getRenderFormat(), plain.image->getRenderFormat());
            EXPECT_EQ(pixelsOf(*unwrapped.image), pixelsOf(*plain.image));
        }
    }
}

}  // namespace
