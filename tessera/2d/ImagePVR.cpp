/*
 * Reads PVR texture files with header version 2 or 3 into the image's levels. initWithPVRData
 * sends data with the "PVR!" tag at offset 44 to the version 2 reader and everything else to the
 * version 3 reader. Each reader checks its header, maps the stored pixel type to a PixelFormat
 * through its own table and checks that the GPU takes that format. Each then has findPvrLevels lay
 * out the levels, sizing each one with levelBytes and halving the sides from level to level, and
 * passes the list to keepFileLevels. Version 2 leaves premultiplication unknown, while version 3
 * reads it from its flags.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tessera/2d/Image.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

using PixelFormat = Texture2D::PixelFormat;
using texture_blocks::littleEndian32;
using texture_blocks::littleEndian64;

// Both header versions are 52 bytes long. Version 2 levels, or version 3 metadata, start right
// after.
constexpr size_t kHeaderLength = 52;

// Version 2: 32-bit fields.
constexpr size_t kV2HeightOffset = 4;
constexpr size_t kV2WidthOffset = 8;
constexpr size_t kV2FlagsOffset = 16;
constexpr size_t kV2DataLengthOffset = 20;
constexpr size_t kV2TagOffset = 44;
constexpr size_t kV2SurfaceCountOffset = 48;
// The pixel type is the low byte of the version 2 flags word; the higher bits are masked off
// before the table lookup.
constexpr uint32_t kV2PixelTypeMask = 0xFF;

// Version 3.
constexpr unsigned char kV3Version[] = {'P', 'V', 'R', 0x03};
constexpr size_t kV3FlagsOffset = 4;
constexpr size_t kV3PixelFormatOffset = 8;
constexpr size_t kV3HeightOffset = 24;
constexpr size_t kV3WidthOffset = 28;
constexpr size_t kV3DepthOffset = 32;
constexpr size_t kV3SurfaceCountOffset = 36;
constexpr size_t kV3FaceCountOffset = 40;
constexpr size_t kV3MipmapCountOffset = 44;
constexpr size_t kV3MetadataLengthOffset = 48;
constexpr uint32_t kV3PremultipliedFlag = 0x02;

// A PVRTC level holds at least 2 x 2 blocks, each 8 bytes.
constexpr uint64_t kPvrtcMinBlocks = 2;
// With 8 bytes to a block, a 2 x 2 block minimum means every PVRTC level takes at least 32 bytes.
constexpr uint64_t kPvrtcBlockBytes = 8;

// Pairs a code stored in the file with a PixelFormat. The code is 64 bits wide so it can hold the
// whole version 3 pixel format field, while version 2 codes fit in a byte.
struct PixelType {
    uint64_t code;
    PixelFormat format;
};

// A pixel type not listed here makes formatOf return NONE, and the file is refused.
constexpr PixelType kV2PixelTypes[] = {
    {0x10, PixelFormat::RGBA4444}, {0x11, PixelFormat::RGB5A1},  {0x12, PixelFormat::RGBA8888},
    {0x13, PixelFormat::RGB565},   {0x15, PixelFormat::RGB888},  {0x16, PixelFormat::I8},
    {0x17, PixelFormat::AI88},     {0x18, PixelFormat::PVRTC2A}, {0x19, PixelFormat::PVRTC4A},
    {0x1A, PixelFormat::BGRA8888}, {0x1B, PixelFormat::A8},
};

// Channel names in the low four bytes, bit counts in the high four.
constexpr PixelType kV3PixelTypes[] = {
    {0, PixelFormat::PVRTC2},
    {1, PixelFormat::PVRTC2A},
    {2, PixelFormat::PVRTC4},
    {3, PixelFormat::PVRTC4A},
    {0x0808080861726762ULL, PixelFormat::BGRA8888},
    {0x0808080861626772ULL, PixelFormat::RGBA8888},
    {0x0404040461626772ULL, PixelFormat::RGBA4444},
    {0x0105050561626772ULL, PixelFormat::RGB5A1},
    {0x0005060500626772ULL, PixelFormat::RGB565},
    {0x0008080800626772ULL, PixelFormat::RGB888},
    {0x0000000800000061ULL, PixelFormat::A8},
    {0x000000080000006CULL, PixelFormat::I8},
    {0x000008080000616CULL, PixelFormat::AI88},
};

// Takes the array by reference so one linear search serves both tables; it returns NONE when no
// entry matches.
template <size_t N>
PixelFormat formatOf(const PixelType (&types)[N], uint64_t code) {
    for (const PixelType& type : types) {
        if (type.code == code) {
            return type.format;
        }
    }
    return PixelFormat::NONE;
}

bool isPvrtc(PixelFormat format) {
    return format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A || format == PixelFormat::PVRTC4 ||
           format == PixelFormat::PVRTC4A;
}

// Zero is excluded explicitly because 0 & (0 - 1) is also 0. For example, 64 & 63 is 0, so 64
// passes, while 48 & 47 is 32, so 48 fails.
bool isPowerOfTwo(uint32_t value) {
    return value != 0 && (value & (value - 1)) == 0;
}

// Bytes of one level. Only PVRTC keeps a minimum of 2 x 2 blocks: an
// uncompressed level holds exactly its pixels, as GL reads them.
uint64_t levelBytes(PixelFormat format, uint64_t width, uint64_t height) {
    // Here a block covers 8 x 4 pixels. A 16 x 8 level gives 2 x 2 blocks, 32 bytes, and an 8 x 8
    // level is raised from 1 x 2 blocks to the same 32 bytes.
    if (format == PixelFormat::PVRTC2 || format == PixelFormat::PVRTC2A) {
        return std::max(width / 8, kPvrtcMinBlocks) * std::max(height / 4, kPvrtcMinBlocks) *
               kPvrtcBlockBytes;
    }
    // Here a block covers 4 x 4 pixels. A 64 x 64 level takes 16 * 16 * 8 = 2048 bytes, and every
    // side below 8 still costs 2 blocks.
    if (format == PixelFormat::PVRTC4 || format == PixelFormat::PVRTC4A) {
        return std::max(width / 4, kPvrtcMinBlocks) * std::max(height / 4, kPvrtcMinBlocks) *
               kPvrtcBlockBytes;
    }
    // The product is formed in 64 bits. at() throws if the format has no entry in the map.
    return width * height * static_cast<uint64_t>(Texture2D::getPixelFormatInfoMap().at(format).bpp) / 8;
}

// Whether this GPU takes the format; logs why not.
bool gpuTakes(const char* reader, PixelFormat format) {
    const Configuration* configuration = Configuration::getInstance();
    // Only the PVRTC formats and BGRA8888 are checked; every other format passes.
    if (isPvrtc(format) && !configuration->supportsPVRTC()) {
        log("%s: the GPU takes no PVRTC textures", reader);
        return false;
    }
    if (format == PixelFormat::BGRA8888 && !configuration->supportsBGRA8888()) {
        log("%s: the GPU takes no BGRA8888 textures", reader);
        return false;
    }
    return true;
}

// Whether a version 2 tag is there: the file may still be cut inside its header.
bool hasTag(const unsigned char* data, ssize_t dataLength) {
    // The tag check needs 48 bytes. Null or shorter data returns false, so initWithPVRData hands
    // it to the version 3 reader, which logs its own refusal.
    return data != nullptr && dataLength >= static_cast<ssize_t>(kV2TagOffset + 4) &&
           std::memcmp(data + kV2TagOffset, "PVR!", 4) == 0;
}

// Whether the file ends inside its header; logs it.
bool isCutShort(const char* reader, const char* version, ssize_t dataLength) {
    if (dataLength >= static_cast<ssize_t>(kHeaderLength)) {
        return false;
    }
    log("%s: the PVR %s file is %zd bytes, shorter than its %zu-byte header", reader, version, dataLength,
        kHeaderLength);
    return true;
}

// Whether a version 3 file holds more than one image a level: surfaces (an
// array), faces (a cube map) or slices (a volume) lie side by side within
// each level, so its levels are not one picture's. Logs it.
bool holdsSeveralImages(const char* reader, const unsigned char* data) {
    // A count of 0 and a count of 1 both mean one image.
    const uint32_t depth = littleEndian32(data + kV3DepthOffset);
    const uint32_t surfaces = littleEndian32(data + kV3SurfaceCountOffset);
    const uint32_t faces = littleEndian32(data + kV3FaceCountOffset);
    if (depth <= 1 && surfaces <= 1 && faces <= 1) {
        return false;
    }
    log("%s: the file is an array, a cube map or a volume (surfaces: %u, faces: %u, depth: %u); only a file "
        "of one image is read",
        reader, surfaces, faces, depth);
    return true;
}

}  // namespace

// Appends one FileLevel per level, starting at offset. Each level's length comes from levelBytes
// at its current sides. It stops after levelCount levels, or, when fillToEnd is set, once offset
// reaches end. For example, PVRTC4 64 x 64 gives levels of 2048, 512, 128, 32 and then 32 bytes.
bool Image::findPvrLevels(const char* reader, PixelFormat format, uint64_t width, uint64_t height,
                          uint64_t offset, uint64_t end, uint64_t levelCount, bool fillToEnd,
                          std::vector<FileLevel>* levels) {
    while (levels->size() < levelCount && (!fillToEnd || offset < end)) {
        const uint64_t length = levelBytes(format, width, height);
        // The subtraction cannot wrap: both callers start at or before end, and each step advances
        // by no more than what is left.
        if (length > end - offset) {
            log("%s: level %zu of %llu x %llu pixels needs %llu bytes; %llu are left", reader, levels->size(),
                static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                static_cast<unsigned long long>(length), static_cast<unsigned long long>(end - offset));
            return false;
        }
        levels->push_back({static_cast<size_t>(offset), static_cast<size_t>(length), static_cast<int>(width),
                           static_cast<int>(height)});
        offset += length;
        // The halving rounds down and never goes below 1, so a side of 5 becomes 2, then 1, then
        // stays 1.
        width = std::max<uint64_t>(width / 2, 1);
        height = std::max<uint64_t>(height / 2, 1);
    }
    return true;
}

bool Image::initWithPVRData(const unsigned char* data, ssize_t dataLength) {
    if (hasTag(data, dataLength)) {
        return initWithPVRv2Data(data, dataLength);
    }
    return initWithPVRv3Data(data, dataLength);
}

bool Image::initWithPVRv2Data(const unsigned char* data, ssize_t dataLength) {
    static const char* const kReader = "Image::initWithPVRv2Data";
    // Checked again so that the method refuses untagged data even when it is called directly.
    if (!hasTag(data, dataLength)) {
        log("%s: no PVR version 2 header", kReader);
        return false;
    }
    if (isCutShort(kReader, "version 2", dataLength)) {
        return false;
    }
    // Several surfaces (a cube map's faces) hold a picture each, which this
    // reader would take for smaller levels of the first.
    const uint32_t surfaceCount = littleEndian32(data + kV2SurfaceCountOffset);
    // Zero surfaces and one surface both pass.
    if (surfaceCount > 1) {
        log("%s: the file holds %u surfaces; only a file of one is read", kReader, surfaceCount);
        return false;
    }
    const uint32_t width = littleEndian32(data + kV2WidthOffset);
    const uint32_t height = littleEndian32(data + kV2HeightOffset);
    if (!sidesFit(kReader, width, height)) {
        return false;
    }
    if (!Configuration::getInstance()->supportsNPOT() && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        log("%s: the GPU takes only sides that are powers of two, not %u x %u", kReader, width, height);
        return false;
    }
    // Only the low byte of the flags selects the format.
    const uint32_t pixelType = littleEndian32(data + kV2FlagsOffset) & kV2PixelTypeMask;
    const PixelFormat format = formatOf(kV2PixelTypes, pixelType);
    if (format == PixelFormat::NONE) {
        log("%s: unknown pixel type 0x%02X", kReader, pixelType);
        return false;
    }
    if (!gpuTakes(kReader, format)) {
        return false;
    }

    // available cannot wrap, since isCutShort already ensured at least 52 bytes.
    const uint64_t levelsLength = littleEndian32(data + kV2DataLengthOffset);
    const uint64_t available = static_cast<uint64_t>(dataLength) - kHeaderLength;
    if (levelsLength > available) {
        log("%s: the header names %llu bytes of levels; the file holds %llu", kReader,
            static_cast<unsigned long long>(levelsLength), static_cast<unsigned long long>(available));
        return false;
    }
    std::vector<FileLevel> levels;
    // No level count is read here: levels are taken while the named bytes last, up to kMaxMipmaps.
    // Leftover bytes shorter than the next level make the read fail.
    if (!findPvrLevels(kReader, format, width, height, kHeaderLength, kHeaderLength + levelsLength,
                       kMaxMipmaps, true, &levels)) {
        return false;
    }
    if (!keepFileLevels(kReader, data, levels, format)) {
        return false;
    }
    // Whether the colours are premultiplied is the process-wide PVR setting's to say.
    _hasPremultipliedAlpha = false;
    // The false value is only a default until the process-wide setting decides.
    _premultipliedAlphaKnown = false;
    return true;
}

bool Image::initWithPVRv3Data(const unsigned char* data, ssize_t dataLength) {
    static const char* const kReader = "Image::initWithPVRv3Data";
    if (data == nullptr || dataLength < static_cast<ssize_t>(sizeof(kV3Version)) ||
        std::memcmp(data, kV3Version, sizeof(kV3Version)) != 0) {
        log("%s: no PVR version 3 header", kReader);
        return false;
    }
    // The length check comes first because holdsSeveralImages reads offsets 32 to 43.
    if (isCutShort(kReader, "version 3", dataLength) || holdsSeveralImages(kReader, data)) {
        return false;
    }
    const uint64_t pixelFormat = littleEndian64(data + kV3PixelFormatOffset);
    const PixelFormat format = formatOf(kV3PixelTypes, pixelFormat);
    if (format == PixelFormat::NONE) {
        log("%s: unknown pixel format 0x%016llX", kReader, static_cast<unsigned long long>(pixelFormat));
        return false;
    }
    if (!gpuTakes(kReader, format)) {
        return false;
    }

    const uint64_t metadataLength = littleEndian32(data + kV3MetadataLengthOffset);
    // available cannot wrap, since isCutShort already ensured at least 52 bytes.
    const uint64_t available = static_cast<uint64_t>(dataLength) - kHeaderLength;
    if (metadataLength > available) {
        log("%s: the header names %llu bytes of metadata; the file holds %llu after its header", kReader,
            static_cast<unsigned long long>(metadataLength), static_cast<unsigned long long>(available));
        return false;
    }
    const uint32_t width = littleEndian32(data + kV3WidthOffset);
    const uint32_t height = littleEndian32(data + kV3HeightOffset);
    if (!sidesFit(kReader, width, height)) {
        return false;
    }
    const uint64_t levelCount = littleEndian32(data + kV3MipmapCountOffset);
    // A count of zero would yield no level at all. Larger counts are capped at kMaxMipmaps below.
    if (levelCount == 0) {
        log("%s: the header names no level", kReader);
        return false;
    }
    std::vector<FileLevel> levels;
    // Levels start after the metadata. With fillToEnd false, exactly the counted levels must fit
    // before the file's end, and any bytes after them are ignored.
    if (!findPvrLevels(kReader, format, width, height, kHeaderLength + metadataLength,
                       static_cast<uint64_t>(dataLength), std::min<uint64_t>(levelCount, kMaxMipmaps), false,
                       &levels)) {
        return false;
    }
    if (!keepFileLevels(kReader, data, levels, format)) {
        return false;
    }
    // The premultiplied state comes straight from the file's flags, so it is marked as known.
    _hasPremultipliedAlpha = (littleEndian32(data + kV3FlagsOffset) & kV3PremultipliedFlag) != 0;
    _premultipliedAlphaKnown = true;
    return true;
}

}  // namespace tessera
