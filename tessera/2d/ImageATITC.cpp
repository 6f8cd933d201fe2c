#include <algorithm>
#include <cstring>
#include <vector>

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
constexpr size_t kKeyValueLengthOffset = 60;
constexpr uint64_t kLevelSizeLength = 4;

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
    const uint32_t width = littleEndian32(data + kWidthOffset);
    const uint32_t height = littleEndian32(data + kHeightOffset);
    if (!sidesFit(kReader, width, height)) {
        return false;
    }
    const uint64_t levelCount =
        std::min<uint64_t>(std::max<uint32_t>(littleEndian32(data + kMipmapCountOffset), 1), kMaxMipmaps);
    const size_t bytesPerBlock = atitcBytesPerBlock(encoding->kind);

    const auto fileLength = static_cast<uint64_t>(dataLength);
    std::vector<FileLevel> levels;
    uint64_t offset = kHeaderLength + littleEndian32(data + kKeyValueLengthOffset);
    uint32_t levelWidth = width;
    uint32_t levelHeight = height;
    while (levels.size() < levelCount && (levelWidth > 0 || levelHeight > 0)) {
        const int sideX = static_cast<int>(std::max<uint32_t>(levelWidth, 1));
        const int sideY = static_cast<int>(std::max<uint32_t>(levelHeight, 1));
        const uint64_t length = texture_blocks::blocksBytes(sideX, sideY, bytesPerBlock);
        if (offset > fileLength || kLevelSizeLength + length > fileLength - offset) {
            log("%s: level %zu of %d x %d pixels needs %llu bytes at offset %llu; the file holds %llu",
                kReader, levels.size(), sideX, sideY,
                static_cast<unsigned long long>(kLevelSizeLength + length),
                static_cast<unsigned long long>(offset), static_cast<unsigned long long>(fileLength));
            return false;
        }
        const uint32_t statedLength = littleEndian32(data + offset);
        if (statedLength != length) {
            log("%s: level %zu of %d x %d pixels says it holds %u bytes, not %llu", kReader, levels.size(),
                sideX, sideY, statedLength, static_cast<unsigned long long>(length));
            return false;
        }
        levels.push_back(
            {static_cast<size_t>(offset + kLevelSizeLength), static_cast<size_t>(length), sideX, sideY});
        offset += kLevelSizeLength + length;
        levelWidth /= 2;
        levelHeight /= 2;
    }

    if (Configuration::getInstance()->supportsATITC()) {
        return keepFileLevels(kReader, data, levels, encoding->format);
    }
    const ATITCKind kind = encoding->kind;
    return decodeFileLevels(kReader, data, levels, PixelFormat::RGBA8888,
                            [kind](const unsigned char* blocks, unsigned char* pixels, int w, int h) {
                                atitcDecode(blocks, pixels, w, h, kind);
                            });
}

}  // namespace tessera
