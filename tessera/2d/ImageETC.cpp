#include <cstring>
#include <vector>

#include "tessera/2d/ETC1Decoder.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

// "PKM 10", the format, the encoded width and height, then the width and
// height: 16-bit fields, big-endian.
constexpr ssize_t kHeaderLength = 16;
constexpr unsigned char kMagic[] = {'P', 'K', 'M', ' ', '1', '0'};
// The one format read: ETC1 RGB without mipmaps.
constexpr int kFormatEtc1Rgb = 0;
// ETC1 stores whole 4x4 blocks, so the encoded size exceeds the real one by less than a block.
constexpr int kBlockSide = 4;

int bigEndian16(const unsigned char* bytes) {
    return (bytes[0] << 8) | bytes[1];
}

// Whether the encoded side is the side rounded up to whole blocks.
bool encodesSide(int encoded, int side) {
    return encoded >= side && encoded - side < kBlockSide;
}

// What is wrong with a PKM header, logged; false when nothing is.
bool pkmHeaderIsBad(const char* reader, const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength < static_cast<ssize_t>(sizeof(kMagic)) ||
        std::memcmp(data, kMagic, sizeof(kMagic)) != 0) {
        log("%s: no PKM header", reader);
        return true;
    }
    if (dataLength < kHeaderLength) {
        log("%s: the PKM file is %zd bytes, shorter than its %zd-byte header", reader, dataLength,
            kHeaderLength);
        return true;
    }
    const int format = bigEndian16(data + 6);
    const int encodedWidth = bigEndian16(data + 8);
    const int encodedHeight = bigEndian16(data + 10);
    const int width = bigEndian16(data + 12);
    const int height = bigEndian16(data + 14);
    if (format != kFormatEtc1Rgb) {
        log("%s: the PKM file holds format %d; only ETC1 RGB without mipmaps (0) is read", reader, format);
        return true;
    }
    if (!encodesSide(encodedWidth, width) || !encodesSide(encodedHeight, height)) {
        log("%s: the PKM header's encoded size %d x %d is not its size %d x %d or up to 3 pixels more",
            reader, encodedWidth, encodedHeight, width, height);
        return true;
    }
    return false;
}

}  // namespace

bool Image::initWithETCData(const unsigned char* data, ssize_t dataLength) {
    static const char* const kReader = "Image::initWithETCData";
    if (pkmHeaderIsBad(kReader, data, dataLength)) {
        return false;
    }
    const int width = bigEndian16(data + 12);
    const int height = bigEndian16(data + 14);
    if (!sidesFit(kReader, width, height)) {
        return false;
    }
    const uint64_t blocksLength = texture_blocks::blocksBytes(width, height, kETC1BytesPerBlock);
    if (blocksLength > static_cast<uint64_t>(dataLength - kHeaderLength)) {
        log("%s: %d x %d pixels need %llu bytes of blocks; the file holds %lld", kReader, width, height,
            static_cast<unsigned long long>(blocksLength),
            static_cast<long long>(dataLength - kHeaderLength));
        return false;
    }
    const std::vector<FileLevel> levels = {{kHeaderLength, static_cast<size_t>(blocksLength), width, height}};
    return takeBlockLevels(kReader, data, levels, Configuration::getInstance()->supportsETC(),
                           Texture2D::PixelFormat::ETC, Texture2D::PixelFormat::RGB888, &etc1Decode);
}

}  // namespace tessera
