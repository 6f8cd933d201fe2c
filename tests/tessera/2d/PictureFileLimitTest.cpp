#include "tessera/2d/PictureFileLimit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "TextureFileFixtures.h"

namespace {

using Bytes = std::vector<unsigned char>;
using tessera::PictureFileLimit;

constexpr uint64_t kMebibyte = 1024 * 1024;

PictureFileLimit limitOf(const Bytes& file) {
    return PictureFileLimit::of(file.data(), file.size());
}

void append32(Bytes& bytes, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

void appendChunk(Bytes& file, const char* type, const Bytes& data) {
    append32(file, static_cast<uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    file.insert(file.end(), typed.begin(), typed.end());
    append32(file, static_cast<uint32_t>(crc32(0, typed.data(), static_cast<uInt>(typed.size()))));
}

Bytes then(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

Bytes pngHeader(uint32_t width, uint32_t height, unsigned char depth, unsigned char colourType,
                bool interlaced) {
    Bytes file = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    append32(header, width);
    append32(header, height);
    header.insert(header.end(), {depth, colourType, 0, 0, static_cast<unsigned char>(interlaced ? 1 : 0)});
    appendChunk(file, "IHDR", header);
    return file;
}

// The largest PNG an encoder writes for these rows: stored deflate blocks,
// cut into image data chunks of 1 KiB.
Bytes storedPng(uint32_t width, uint32_t height, unsigned char depth, unsigned char colourType,
                bool interlaced, size_t rowBytes) {
    Bytes file = pngHeader(width, height, depth, colourType, interlaced);
    Bytes rows(rowBytes);
    uint32_t state = 7;
    for (unsigned char& byte : rows) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(state >> 16);
    }
    Bytes stream(compressBound(static_cast<uLong>(rows.size())));
    uLongf streamLength = stream.size();
    EXPECT_EQ(compress2(stream.data(), &streamLength, rows.data(), static_cast<uLong>(rows.size()), 0), Z_OK);
    stream.resize(streamLength);
    for (size_t offset = 0; offset < stream.size(); offset += 1024) {
        appendChunk(file, "IDAT", image_fixtures::slice(stream, offset, 1024));
    }
    appendChunk(file, "IEND", {});
    return file;
}

// Files as their encoders write them, at their largest where that can be
// chosen: each fits the limit its header gives, which is far below the
// largest picture's.
TEST(PictureFileLimitTest, EveryFormatsFileFitsTheLimitItsHeaderGives) {
    const Bytes noise = image_fixtures::noise(24 * 16 * 4);
    const Bytes rgb(noise.begin(), noise.begin() + 24 * 16 * 3);
    struct Case {
        const char* name;
        Bytes file;
        const char* picture;
    };
    const Case cases[] = {
        // Filtered rows: 16 x (1 + 24 x 4) bytes.
        {"stored RGBA PNG", storedPng(24, 16, 8, 6, false, 16 * 97), "a PNG of 24 x 16 pixels"},
        // Adam7's seven passes: 2, 2, 2, 4, 4, 8 and 8 rows of a filter byte and 3 to 24 pixels.
        {"stored interlaced 16-bit RGBA PNG", storedPng(24, 16, 16, 6, true, 3102),
         "a PNG of 24 x 16 pixels"},
        {"baseline JPEG", image_fixtures::encodeJPEG(24, 16, 3, rgb, false), "a JPEG of 24 x 16 pixels"},
        {"progressive JPEG", image_fixtures::encodeJPEG(24, 16, 3, rgb, true), "a JPEG of 24 x 16 pixels"},
        {"TIFF", image_fixtures::encodeTIFF(24, 16, 4, noise, false), "a TIFF of 24 x 16 pixels"},
        {"LZW TIFF", image_fixtures::encodeTIFF(24, 16, 4, noise, true), "a TIFF of 24 x 16 pixels"},
        {"lossy WebP", image_fixtures::encodeWebP(24, 16, noise, false), "a WebP of 24 x 16 pixels"},
        {"lossless WebP", image_fixtures::encodeWebP(24, 16, noise, true), "a WebP of 24 x 16 pixels"},
        {"TGA", then(image_fixtures::tgaHeader(2, 24, 16, 32, 0, "id"), noise), "a TGA of 24 x 16 pixels"},
        {"PVR version 2", texture_files::pvr2(0x12, 24, 16, 24 * 16 * 4, noise), "a PVR of 24 x 16 pixels"},
        {"PVR version 3", texture_files::pvr3(0x0808080861626772, 24, 16, 1, noise),
         "a PVR of 24 x 16 pixels"},
        {"PKM", texture_files::pkm(24, 16, texture_files::repeated(Bytes(8, 1), 24)),
         "a PKM of 24 x 16 pixels"},
        {"DDS", texture_files::dds("DXT5", 24, 16, 1, texture_files::repeated(Bytes(16, 1), 24)),
         "a DDS of 24 x 16 pixels"},
        {"KTX", texture_files::ktx(0x8C93, 24, 16, {texture_files::repeated(Bytes(16, 1), 24)}),
         "a KTX of 24 x 16 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFileLimit limit = limitOf(c.file);
        EXPECT_EQ(limit.picture, c.picture);
        EXPECT_EQ(limit.problem, "");
        EXPECT_GE(limit.mostBytes, c.file.size());
        EXPECT_LT(limit.mostBytes, 2 * kMebibyte);
    }
}

// The largest picture: its rows stored whole in deflate's blocks of 65,535
// bytes (5 bytes each), the stream in image data chunks of 8 KiB (12 bytes
// each), still fit, and the limit stays within what the engine inflates.
TEST(PictureFileLimitTest, TheLargestPictureFitsStoredWhole) {
    constexpr uint64_t kSide = 16384;
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced);
        const PictureFileLimit limit = limitOf(pngHeader(kSide, kSide, 8, 6, interlaced));
        EXPECT_EQ(limit.picture, "a PNG of 16384 x 16384 pixels");
        const uint64_t rows = kSide * (1 + kSide * 4);
        const uint64_t stream = rows + (rows / 65535 + 1) * 5 + 6;
        const uint64_t file = 33 + stream + (stream / 8192 + 1) * 12 + 12;
        EXPECT_GE(limit.mostBytes, file);
        EXPECT_LE(limit.mostBytes, 2 * rows + kMebibyte + 8 * kSide);
    }
}

// SOI, `segments` APP1 segments of `segmentLength` bytes, and a frame header
// of 37 x 23 pixels in 3 components.
Bytes jpegAfterMetadata(size_t segments, uint16_t segmentLength) {
    Bytes file = {0xFF, 0xD8};
    for (size_t index = 0; index < segments; ++index) {
        Bytes segment(2 + segmentLength, 'x');
        segment[0] = 0xFF;
        segment[1] = 0xE1;
        segment[2] = static_cast<unsigned char>(segmentLength >> 8);
        segment[3] = static_cast<unsigned char>(segmentLength);
        file.insert(file.end(), segment.begin(), segment.end());
    }
    return then(file, {0xFF, 0xC0, 0, 17, 8, 0, 23, 0, 37, 3});
}

// The size of a JPEG comes after its metadata, as far as 16 MiB on: until the
// frame header is there, that is as far as the file may need to go.
TEST(PictureFileLimitTest, AJpegsSegmentsAreWalkedToItsFrameHeader) {
    constexpr uint64_t kMostBeforeFrame = 16 * kMebibyte;
    const Bytes oneSegment = jpegAfterMetadata(1, 60000);
    const PictureFileLimit start = limitOf(image_fixtures::slice(oneSegment, 0, 64));
    EXPECT_EQ(start.picture, "a JPEG");
    EXPECT_EQ(start.mostBytes, kMostBeforeFrame + 10);

    const PictureFileLimit whole = limitOf(oneSegment);
    EXPECT_EQ(whole.picture, "a JPEG of 37 x 23 pixels");
    EXPECT_EQ(whole.problem, "");
    EXPECT_EQ(whole.mostBytes, 2 + 60002 + 37 * 23 * 3 * 10 + kMebibyte);

    const Bytes tooMuch = jpegAfterMetadata(kMostBeforeFrame / 65537 + 1, 65535);
    const PictureFileLimit late = limitOf(tooMuch);
    EXPECT_EQ(late.picture, "a JPEG");
    EXPECT_EQ(late.problem, "its frame header does not start within its first 16777216 bytes");
}

// Zeros after a header read as a header that cannot be, or as far as the
// header's picture may need.
TEST(PictureFileLimitTest, SaysWhatAHeaderRulesOut) {
    const Bytes zeros(64, 0);
    const Bytes signature = image_fixtures::slice(pngHeader(1, 1, 8, 6, false), 0, 8);
    struct Case {
        const char* name;
        Bytes start;
        const char* picture;
        const char* problem;
    };
    const Case cases[] = {
        {"PNG without its header chunk", then(signature, zeros), "a PNG",
         "its first chunk is not its header"},
        {"PNG of no width", then(pngHeader(0, 23, 8, 6, false), zeros), "a PNG of 0 x 23 pixels",
         "each side must be 1 to 16384"},
        {"PNG of 16385 rows", then(pngHeader(37, 16385, 8, 6, false), zeros), "a PNG of 37 x 16385 pixels",
         "each side must be 1 to 16384"},
        {"JPEG whose segments give way to zeros", then({0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 1, 2}, zeros), "a JPEG",
         "no frame header comes before its byte 8"},
        {"TIFF whose directory would be in its header", then({'I', 'I', 42, 0, 4, 0, 0, 0}, zeros), "a TIFF",
         "its first directory would lie inside its header"},
        {"TIFF of an empty directory", then({'M', 'M', 0, 42, 0, 0, 0, 8}, zeros), "a TIFF of 0 x 0 pixels",
         "each side must be 1 to 16384"},
        {"WebP of an unknown chunk", then({'R', 'I', 'F', 'F', 0, 1, 0, 0, 'W', 'E', 'B', 'P'}, zeros),
         "a WebP", "its first chunk is none of VP8, VP8L and VP8X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureFileLimit limit = limitOf(c.start);
        EXPECT_EQ(limit.picture, c.picture);
        EXPECT_EQ(limit.problem, c.problem);
    }
}

}  // namespace
