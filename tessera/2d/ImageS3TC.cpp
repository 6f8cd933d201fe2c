/*
 * Reads DDS files holding DXT1, DXT3 or DXT5 blocks. It checks the 128-byte header and the "DDS "
 * magic, then picks the encoding from the four-character code at offset 84. It then hands the
 * sides, the mipmap count, the block size and the first level's offset to takeBlockFile, together
 * with a decoder bound to the kind.
 */
#include <cstring>

#include "tessera/2d/Image.h"
#include "tessera/2d/S3TCDecoder.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using texture_blocks::littleEndian32;

// "DDS ", then the surface description; the blocks of every level follow.
constexpr size_t kHeaderLength = 128;
constexpr unsigned char kMagic[] = {'D', 'D', 'S', ' '};
constexpr size_t kHeightOffset = 12;
constexpr size_t kWidthOffset = 16;
constexpr size_t kMipmapCountOffset = 28;
constexpr size_t kFourCCOffset = 84;

struct Encoding {
    const char* fourCC;
    S3TCKind kind;
    PixelFormat format;
};

constexpr Encoding kEncodings[] = {
    {"DXT1", S3TCKind::DXT1, PixelFormat::S3TC_DXT1},
    {"DXT3", S3TCKind::DXT3, PixelFormat::S3TC_DXT3},
    {"DXT5", S3TCKind::DXT5, PixelFormat::S3TC_DXT5},
};

// Compares exactly four bytes, so the file's code needs no terminator. The pointer it returns
// points into the static table, and null means no DXT code matched.
const Encoding* encodingOf(const unsigned char* fourCC) {
    for (const Encoding& encoding : kEncodings) {
        if (std::memcmp(fourCC, encoding.fourCC, 4) == 0) {
            return &encoding;
        }
    }
    return nullptr;
}

}  // namespace

bool Image::initWithS3TCData(const unsigned char* data, ssize_t dataLength) {
    static const char* const kReader = "Image::initWithS3TCData";
    // Requiring the full 128 bytes first keeps every later read, up to the code at offset 84,
    // inside the data.
    if (data == nullptr || dataLength < static_cast<ssize_t>(kHeaderLength) ||
        std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
        log("%s: no DDS header", kReader);
        return false;
    }
    const Encoding* encoding = encodingOf(data + kFourCCOffset);
    if (encoding == nullptr) {
        log("%s: the blocks are not DXT1, DXT3 or DXT5", kReader);
        return false;
    }
    // The first level starts right after the header. The final field is false here, where the KTX
    // reader passes true.
    const BlockLevels layout = {littleEndian32(data + kWidthOffset),
                                littleEndian32(data + kHeightOffset),
                                littleEndian32(data + kMipmapCountOffset),
                                s3tcBytesPerBlock(encoding->kind),
                                kHeaderLength,
                                false};
    // The kind is copied out so the lambda captures a plain value rather than the table pointer.
    const S3TCKind kind = encoding->kind;
    return takeBlockFile(kReader, data, dataLength, layout, Configuration::getInstance()->supportsS3TC(),
                         encoding->format,
                         [kind](const unsigned char* blocks, unsigned char* pixels, int w, int h) {
                             s3tcDecode(blocks, pixels, w, h, kind);
                         });
}

}  // namespace tessera
