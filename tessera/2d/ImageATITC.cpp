/*
 * Reads a KTX file whose blocks use one of three ATC encodings. It checks the identifier and the
 * byte-order marker, then maps the header's internal format to a block kind and a pixel format. It
 * then hands takeBlockFile the sides, the level count, the block size and the first level's
 * offset, together with a decoder bound to that kind.
 */
#include <cstring>

#include "tessera/2d/ATITCDecoder.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using texture_blocks::littleEndian32;

// The identifier, then 32-bit fields; the key/value data follows, then each
// level as its size and its blocks.
constexpr size_t kHeaderLength = 64;
constexpr unsigned char kIdentifier[] = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
constexpr size_t kEndiannessOffset = 12;
// Written as 0x04030201 by the file's writer: it reads so only in its own byte order.
constexpr uint32_t kSameEndianness = 0x04030201;
constexpr size_t kInternalFormatOffset = 28;
constexpr size_t kWidthOffset = 36;
constexpr size_t kHeightOffset = 40;
constexpr size_t kMipmapCountOffset = 56;
// The key/value data starts right after the 64-byte header, so the first level begins at 64 plus
// the length stored here.
constexpr size_t kKeyValueLengthOffset = 60;

struct Encoding {
    uint32_t internalFormat;
    ATITCKind kind;
    PixelFormat format;
};

constexpr Encoding kEncodings[] = {
    {0x8C92, ATITCKind::RGB, PixelFormat::ATC_RGB},
    {0x8C93, ATITCKind::EXPLICIT_ALPHA, PixelFormat::ATC_EXPLICIT_ALPHA},
    {0x87EE, ATITCKind::INTERPOLATED_ALPHA, PixelFormat::ATC_INTERPOLATED_ALPHA},
};

// Linear search over the three entries. The pointer it returns points into the static table, and
// null means the format is none of the ATC ones.
const Encoding* encodingOf(uint32_t internalFormat) {
    for (const Encoding& encoding : kEncodings) {
        if (encoding.internalFormat == internalFormat) {
            return &encoding;
        }
    }
    return nullptr;
}

}  // namespace

bool Image::initWithATITCData(const unsigned char* data, ssize_t dataLength) {
    static const char* const kReader = "Image::initWithATITCData";
    if (data == nullptr || dataLength < static_cast<ssize_t>(kHeaderLength) ||
        std::memcmp(data, kIdentifier, sizeof(kIdentifier)) != 0) {
        log("%s: no KTX header", kReader);
        return false;
    }
    // A writer's marker lands in the file as bytes 01 02 03 04 and reads back little-endian as
    // 0x04030201. A file written in the other order holds 04 03 02 01, which reads as 0x01020304
    // and is refused.
    if (littleEndian32(data + kEndiannessOffset) != kSameEndianness) {
        log("%s: the file is in the other byte order", kReader);
        return false;
    }
    const uint32_t internalFormat = littleEndian32(data + kInternalFormatOffset);
    const Encoding* encoding = encodingOf(internalFormat);
    if (encoding == nullptr) {
        log("%s: internal format 0x%04X is no ATC format", kReader, internalFormat);
        return false;
    }
    // The first level's offset skips both the header and the key/value data. The final field is
    // true here, where the DDS reader passes false.
    const BlockLevels layout = {littleEndian32(data + kWidthOffset),
                                littleEndian32(data + kHeightOffset),
                                littleEndian32(data + kMipmapCountOffset),
                                atitcBytesPerBlock(encoding->kind),
                                kHeaderLength + littleEndian32(data + kKeyValueLengthOffset),
                                true};
    const ATITCKind kind = encoding->kind;
    return takeBlockFile(kReader, data, dataLength, layout, Configuration::getInstance()->supportsATITC(),
                         encoding->format,
                         [kind](const unsigned char* blocks, unsigned char* pixels, int w, int h) {
                             atitcDecode(blocks, pixels, w, h, kind);
                         });
}

}  // namespace tessera
