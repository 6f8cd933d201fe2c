#include "tessera/2d/PictureFileLimit.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>

#include "tessera/2d/Image.h"

namespace tessera {

namespace {

// What a file may hold beside its pixels, whatever its size: colour profiles,
// text, EXIF and XMP metadata, thumbnails, a texture file's key/value data,
// bytes after the end. Editors keep these well below a mebibyte.
constexpr uint64_t kBesideThePixels = 1024 * 1024;

// The widest pixels a texture file the readers take can hold (RGBA8888),
// twice: room for the smaller levels (a third more) and for levels smaller
// than a block.
constexpr uint64_t kTextureBytesPerPixel = 4 * 2;

// The bytes of a JPEG's entropy-coded data can reach per pixel and
// component: a coefficient takes at most 27 bits (a 16-bit code and 11 more),
// 216 bytes an 8 x 8 block; byte stuffing may double that, and progressive
// refinement adds a bit a coefficient a scan.
constexpr uint64_t kJpegBytesPerSample = 10;
// A TIFF's samples are at most 8 bytes wide; LZW may make them half as long
// again, and a JPEG-compressed TIFF may take what a JPEG does.
constexpr uint64_t kTiffBytesPerSample = 16;

constexpr size_t kPngSignatureLength = 8;
constexpr size_t kPngHeaderEnd = 29;
constexpr uint32_t kPngHeaderDataLength = 13;
constexpr size_t kJpegSignatureLength = 2;
constexpr size_t kJpegFrameHeaderLength = 10;
// How far into a JPEG its frame header, which gives the size, may start:
// metadata segments come first, and Photoshop's extended XMP and large
// colour profiles may take a few mebibytes of them.
constexpr uint64_t kJpegMostBeforeFrame = 16 * 1024 * 1024;
constexpr size_t kTiffHeaderLength = 8;
constexpr uint64_t kTiffEntryLength = 12;
constexpr size_t kWebpHeaderLength = 30;
constexpr size_t kTgaHeaderLength = 18;
constexpr size_t kPvrHeaderLength = 52;
constexpr size_t kPkmHeaderLength = 16;
constexpr size_t kDdsHeaderLength = 128;
constexpr size_t kKtxHeaderLength = 64;

enum class ByteOrder { Little, Big };

// Numbers in a byte order at offsets into the bytes there are.
class HeaderBytes {
public:
    HeaderBytes(const unsigned char* bytes, size_t length, ByteOrder order = ByteOrder::Little)
        : _bytes(bytes), _length(length), _bigEndian(order == ByteOrder::Big) {}

    HeaderBytes inOrder(ByteOrder order) const { return HeaderBytes(_bytes, _length, order); }
    bool has(uint64_t offset, uint64_t count) const { return offset + count <= _length; }
    size_t length() const { return _length; }
    unsigned byte(uint64_t offset) const { return _bytes[offset]; }
    bool matches(uint64_t offset, const char* text) const {
        const size_t count = std::strlen(text);
        return has(offset, count) && std::memcmp(_bytes + offset, text, count) == 0;
    }
    uint32_t number(uint64_t offset, int size) const {
        uint32_t value = 0;
        for (int index = 0; index < size; ++index) {
            const int place = _bigEndian ? size - 1 - index : index;
            value |= uint32_t{_bytes[offset + index]} << (8 * place);
        }
        return value;
    }
    uint32_t u16(uint64_t offset) const { return number(offset, 2); }
    uint32_t u24(uint64_t offset) const { return number(offset, 3); }
    uint32_t u32(uint64_t offset) const { return number(offset, 4); }

private:
    const unsigned char* _bytes;
    size_t _length;
    bool _bigEndian;
};

std::string sized(const char* format, uint64_t width, uint64_t height) {
    return std::string("a ") + format + " of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels";
}

bool sidesFit(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= Image::kMaxSide && height <= Image::kMaxSide;
}

PictureFileLimit limitOf(std::string picture, uint64_t mostBytes) {
    return {std::move(picture), "", mostBytes};
}

PictureFileLimit refusal(std::string picture, std::string problem) {
    return {std::move(picture), std::move(problem), 0};
}

// The picture of the stated size, refused when a side is out of range.
PictureFileLimit sizedLimit(const char* format, uint64_t width, uint64_t height, uint64_t mostBytes) {
    if (!sidesFit(width, height)) {
        return refusal(sized(format, width, height),
                       "each side must be 1 to " + std::to_string(Image::kMaxSide));
    }
    return limitOf(sized(format, width, height), mostBytes);
}

uint64_t saturatingProduct(std::initializer_list<uint64_t> factors) {
    uint64_t product = 1;
    for (uint64_t factor : factors) {
        if (__builtin_mul_overflow(product, factor, &product)) {
            return UINT64_MAX;
        }
    }
    return product;
}

// Images side by side in a texture file: an array's surfaces, a cube map's
// faces, a volume's slices. 0 counts as 1.
uint64_t layers(std::initializer_list<uint32_t> counts) {
    uint64_t product = 1;
    for (uint32_t count : counts) {
        product = saturatingProduct({product, std::max<uint64_t>(count, 1)});
    }
    return product;
}

PictureFileLimit textureLimit(const char* format, uint64_t headerLength, uint64_t width, uint64_t height,
                              uint64_t layerCount) {
    const uint64_t levels = saturatingProduct({width, height, kTextureBytesPerPixel, layerCount});
    return sizedLimit(format, width, height,
                      std::min(levels, UINT64_MAX / 2) + headerLength + kBesideThePixels);
}

// The bytes of a PNG's filtered rows: each row its filter byte and its
// samples, over the seven passes of an interlaced image.
uint64_t pngFilteredBytes(uint64_t width, uint64_t height, uint64_t bitsPerPixel, bool interlaced) {
    struct Pass {
        uint64_t x, y, dx, dy;
    };
    static const Pass kOnePass[] = {{0, 0, 1, 1}};
    static const Pass kAdam7[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    uint64_t total = 0;
    const auto addPasses = [&](const Pass* passes, size_t count) {
        for (size_t index = 0; index < count; ++index) {
            const Pass& pass = passes[index];
            const uint64_t columns = width > pass.x ? (width - pass.x + pass.dx - 1) / pass.dx : 0;
            const uint64_t rows = height > pass.y ? (height - pass.y + pass.dy - 1) / pass.dy : 0;
            if (columns > 0) {
                total += rows * (1 + (columns * bitsPerPixel + 7) / 8);
            }
        }
    };
    if (interlaced) {
        addPasses(kAdam7, std::size(kAdam7));
    } else {
        addPasses(kOnePass, 1);
    }
    return total;
}

unsigned pngChannels(unsigned colourType) {
    switch (colourType) {
        case 0:
        case 3:
            return 1;
        case 4:
            return 2;
        case 2:
            return 3;
        default:
            return 4;
    }
}

// Twice the filtered rows: room for deflate's stored blocks (5 bytes in
// 65,535), the image data's chunk headers and a second image kept in private
// chunks (a layer, an animation frame).
PictureFileLimit pngLimit(const HeaderBytes& file) {
    const HeaderBytes png = file.inOrder(ByteOrder::Big);
    if (!png.has(0, kPngHeaderEnd)) {
        return limitOf("a PNG", kPngHeaderEnd);
    }
    if (png.u32(kPngSignatureLength) != kPngHeaderDataLength || !png.matches(12, "IHDR")) {
        return refusal("a PNG", "its first chunk is not its header");
    }
    const unsigned depth = png.byte(24);
    const uint64_t bitsPerPixel = pngChannels(png.byte(25)) * std::min(std::max(depth, 1u), 16u);
    const uint64_t width = png.u32(16);
    const uint64_t height = png.u32(20);
    if (!sidesFit(width, height)) {
        return sizedLimit("PNG", width, height, 0);
    }
    const uint64_t rows = pngFilteredBytes(width, height, bitsPerPixel, png.byte(28) != 0);
    return sizedLimit("PNG", width, height, 2 * rows + kBesideThePixels);
}

bool isJpegFrameMarker(unsigned marker) {
    // SOF0 to SOF15, less DHT, JPG and DAC, which share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isJpegStandaloneMarker(unsigned marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A JPEG's size is in its frame header, after segments of metadata: they are
// walked as far as the bytes go. Until the frame header is there the most is
// as far as it may lie, so that the segments are walked twice at most.
PictureFileLimit jpegLimit(const HeaderBytes& file) {
    const HeaderBytes jpeg = file.inOrder(ByteOrder::Big);
    uint64_t offset = kJpegSignatureLength;
    for (;;) {
        if (offset >= kJpegMostBeforeFrame) {
            return refusal("a JPEG", "its frame header does not start within its first " +
                                         std::to_string(kJpegMostBeforeFrame) + " bytes");
        }
        if (!jpeg.has(offset, kJpegFrameHeaderLength)) {
            return limitOf("a JPEG", kJpegMostBeforeFrame + kJpegFrameHeaderLength);
        }
        const unsigned marker = jpeg.byte(offset + 1);
        if (jpeg.byte(offset) != 0xFF || marker == 0x00 || marker == 0xD8 || marker == 0xD9 ||
            marker == 0xDA) {
            return refusal("a JPEG", "no frame header comes before its byte " + std::to_string(offset));
        }
        if (marker == 0xFF || isJpegStandaloneMarker(marker)) {
            // A fill byte, or a marker without a length.
            offset += marker == 0xFF ? 1 : 2;
            continue;
        }
        if (!isJpegFrameMarker(marker)) {
            offset += 2 + jpeg.u16(offset + 2);
            continue;
        }
        const uint64_t height = jpeg.u16(offset + 5);
        const uint64_t width = jpeg.u16(offset + 7);
        const uint64_t components = std::max(jpeg.byte(offset + 9), 1u);
        return sizedLimit("JPEG", width, height,
                          offset + width * height * components * kJpegBytesPerSample + kBesideThePixels);
    }
}

uint32_t tiffEntryValue(const HeaderBytes& tiff, uint64_t entry) {
    constexpr unsigned kShort = 3;
    return tiff.u16(entry + 2) == kShort ? tiff.u16(entry + 8) : tiff.u32(entry + 8);
}

// The size is in the first directory, which the header places anywhere: the
// pixels may lie before it or after it.
PictureFileLimit tiffLimit(const HeaderBytes& file) {
    constexpr unsigned kImageWidth = 256;
    constexpr unsigned kImageLength = 257;
    constexpr unsigned kSamplesPerPixel = 277;
    if (!file.has(0, kTiffHeaderLength)) {
        return limitOf("a TIFF", kTiffHeaderLength);
    }
    const HeaderBytes tiff = file.inOrder(file.byte(0) == 'M' ? ByteOrder::Big : ByteOrder::Little);
    const uint64_t directory = tiff.u32(4);
    if (directory < kTiffHeaderLength) {
        return refusal("a TIFF", "its first directory would lie inside its header");
    }
    if (!tiff.has(directory, 2)) {
        return limitOf("a TIFF", directory + 2);
    }
    const uint64_t entries = tiff.u16(directory);
    const uint64_t directoryEnd = directory + 2 + entries * kTiffEntryLength + 4;
    if (!tiff.has(0, directoryEnd)) {
        return limitOf("a TIFF", directoryEnd);
    }
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t samples = 1;
    for (uint64_t entry = directory + 2; entry < directoryEnd - 4; entry += kTiffEntryLength) {
        const unsigned tag = tiff.u16(entry);
        if (tag == kImageWidth) {
            width = tiffEntryValue(tiff, entry);
        } else if (tag == kImageLength) {
            height = tiffEntryValue(tiff, entry);
        } else if (tag == kSamplesPerPixel) {
            samples = std::max<uint64_t>(tiffEntryValue(tiff, entry), 1);
        }
    }
    if (!sidesFit(width, height)) {
        return sizedLimit("TIFF", width, height, 0);
    }
    return sizedLimit("TIFF", width, height,
                      directoryEnd + width * height * samples * kTiffBytesPerSample + kBesideThePixels);
}

// The most of the size the RIFF header states and of what the picture whose
// size the first chunk gives can need, lossy or lossless.
PictureFileLimit webpLimit(const HeaderBytes& webp) {
    if (!webp.has(0, kWebpHeaderLength)) {
        return limitOf("a WebP", kWebpHeaderLength);
    }
    uint64_t width = 0;
    uint64_t height = 0;
    if (webp.matches(12, "VP8 ")) {
        width = webp.u16(26) & 0x3FFF;
        height = webp.u16(28) & 0x3FFF;
    } else if (webp.matches(12, "VP8L")) {
        const uint32_t sizes = webp.u32(21);
        width = (sizes & 0x3FFF) + 1;
        height = ((sizes >> 14) & 0x3FFF) + 1;
    } else if (webp.matches(12, "VP8X")) {
        width = webp.u24(24) + 1;
        height = webp.u24(27) + 1;
    } else {
        return refusal("a WebP", "its first chunk is none of VP8, VP8L and VP8X");
    }
    constexpr uint64_t kRiffHeaderLength = 8;
    const uint64_t stated = kRiffHeaderLength + webp.u32(4) + kBesideThePixels;
    const uint64_t picture = width * height * kTextureBytesPerPixel + kBesideThePixels;
    return sizedLimit("WebP", width, height, std::min(stated, picture));
}

// Every pixel its own run-length packet at worst: a count byte before it.
PictureFileLimit tgaLimit(const HeaderBytes& tga) {
    const uint64_t colourMap = uint64_t{tga.u16(5)} * ((tga.byte(7) + 7) / 8);
    const uint64_t width = tga.u16(12);
    const uint64_t height = tga.u16(14);
    const uint64_t pixels = width * height * (1 + tga.byte(16) / 8);
    return sizedLimit("TGA", width, height,
                      kTgaHeaderLength + tga.byte(0) + colourMap + pixels + kBesideThePixels);
}

PictureFileLimit pvrLimit(const HeaderBytes& pvr) {
    if (!pvr.has(0, kPvrHeaderLength)) {
        return limitOf("a PVR", kPvrHeaderLength);
    }
    if (pvr.matches(44, "PVR!")) {
        return textureLimit("PVR", kPvrHeaderLength, pvr.u32(8), pvr.u32(4), layers({pvr.u32(48)}));
    }
    return textureLimit("PVR", kPvrHeaderLength, pvr.u32(28), pvr.u32(24),
                        layers({pvr.u32(32), pvr.u32(36), pvr.u32(40)}));
}

// ETC1 blocks of 4 x 4 pixels in 8 bytes, one level.
PictureFileLimit pkmLimit(const HeaderBytes& file) {
    const HeaderBytes pkm = file.inOrder(ByteOrder::Big);
    if (!pkm.has(0, kPkmHeaderLength)) {
        return limitOf("a PKM", kPkmHeaderLength);
    }
    const uint64_t blocks = ((pkm.u16(8) + 3) / 4) * ((pkm.u16(10) + 3) / 4);
    return sizedLimit("PKM", pkm.u16(12), pkm.u16(14), kPkmHeaderLength + blocks * 8 + kBesideThePixels);
}

PictureFileLimit ddsLimit(const HeaderBytes& dds) {
    constexpr uint32_t kCubeMap = 0x200;
    constexpr uint32_t kVolume = 0x200000;
    if (!dds.has(0, kDdsHeaderLength)) {
        return limitOf("a DDS", kDdsHeaderLength);
    }
    const uint32_t capabilities = dds.u32(112);
    const uint32_t faces = (capabilities & kCubeMap) != 0 ? 6 : 1;
    const uint32_t depth = (capabilities & kVolume) != 0 ? dds.u32(24) : 1;
    return textureLimit("DDS", kDdsHeaderLength, dds.u32(16), dds.u32(12), layers({faces, depth}));
}

PictureFileLimit ktxLimit(const HeaderBytes& file) {
    constexpr uint32_t kOtherEndianness = 0x01020304;
    if (!file.has(0, kKtxHeaderLength)) {
        return limitOf("a KTX", kKtxHeaderLength);
    }
    const HeaderBytes ktx =
        file.inOrder(file.u32(12) == kOtherEndianness ? ByteOrder::Big : ByteOrder::Little);
    return textureLimit("KTX", kKtxHeaderLength, ktx.u32(36), ktx.u32(40),
                        layers({ktx.u32(44), ktx.u32(48), ktx.u32(52)}));
}

}  // namespace

PictureFileLimit PictureFileLimit::of(const unsigned char* bytes, size_t length) {
    const HeaderBytes header(bytes, length);
    switch (Image::detectFormat(bytes, static_cast<ssize_t>(length))) {
        case Image::Format::PNG:
            return pngLimit(header);
        case Image::Format::JPG:
            return jpegLimit(header);
        case Image::Format::TIFF:
            return tiffLimit(header);
        case Image::Format::WEBP:
            return webpLimit(header);
        case Image::Format::PVR:
            return pvrLimit(header);
        case Image::Format::ETC:
            return pkmLimit(header);
        case Image::Format::S3TC:
            return ddsLimit(header);
        case Image::Format::ATITC:
            return ktxLimit(header);
        default:
            break;
    }
    if (Image::hasTGAHeader(bytes, static_cast<ssize_t>(length))) {
        return tgaLimit(header);
    }
    return {};
}

}  // namespace tessera
