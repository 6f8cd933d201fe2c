/*
 * Decodes uncompressed and run-length true-colour TGA images, and 8-bit grey ones, into the
 * image's pixel buffer. hasTGAHeader vets the 18-byte header before anything else. initWithTGAData
 * then checks that the file is long enough and allocates the pixels, unpacking raw or run-length
 * data pixel by pixel through storePixel. Rows are reversed when the file stores the bottom row
 * first. A header that fails is described by logRefusal, which also serves as the generic message
 * for data that matches no format.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

constexpr ssize_t kHeaderLength = 18;
constexpr int kTypeColourMapped = 1;
constexpr int kTypeTrueColour = 2;
constexpr int kTypeGrey = 3;
constexpr int kTypeTrueColourRunLength = 10;
// The other types a TGA file may have: no image, and run-length colour-mapped,
// grey and (Huffman) compressed images.
constexpr int kUnsupportedTypes[] = {0, 9, 11, 32, 33};
// Descriptor bit 5: the first stored row is the top one (else the bottom one).
constexpr unsigned char kTopToBottom = 0x20;
constexpr unsigned char kAlphaBitsMask = 0x0F;
// Count byte of a run-length packet: bit 7 marks a run, the rest counts the
// pixels after the first.
constexpr unsigned char kRunFlag = 0x80;
// A packet's 7-bit count plus one reaches 128 pixels at most.
constexpr int kMaxPixelsPerPacket = 128;

// Holds the parsed header fields, with the sides signed as read.
struct TgaHeader {
    int idLength;
    int type;
    int width;
    int height;
    int bitsPerPixel;
    unsigned char descriptor;
};

// The sides are little-endian 16-bit fields read as signed values. Bytes 00 80 become -32768,
// which then fails the positive-side check.
TgaHeader readHeader(const unsigned char* data) {
    const auto signed16 = [data](int offset) {
        return static_cast<int16_t>(data[offset] | (data[offset + 1] << 8));
    };
    return {data[0], data[2], signed16(12), signed16(14), data[16], data[17]};
}

// Grey images must be 8-bit. For the other types only the depth decides the format.
Texture2D::PixelFormat renderFormatOf(const TgaHeader& header) {
    if (header.type == kTypeGrey) {
        return header.bitsPerPixel == 8 ? Texture2D::PixelFormat::I8 : Texture2D::PixelFormat::NONE;
    }
    switch (header.bitsPerPixel) {
        case 32:
            return Texture2D::PixelFormat::RGBA8888;
        case 24:
            return Texture2D::PixelFormat::RGB888;
        case 16:
            return Texture2D::PixelFormat::RGB5A1;
        default:
            return Texture2D::PixelFormat::NONE;
    }
}

// One stored pixel into the data's layout: BGR(A) to RGB(A); the 16-bit
// A1R5G5B5 word (alpha highest) to R5G5B5A1 (alpha lowest), opaque unless
// the descriptor counts an alpha bit.
void storePixel(const unsigned char* in, unsigned char* out, int bytesPerPixel, bool hasAlphaBit) {
    // With 1 byte (grey) the copy is all that happens. With 3 or 4 bytes, swapping the first and
    // third bytes turns BGR into RGB.
    std::memcpy(out, in, bytesPerPixel);
    if (bytesPerPixel >= 3) {
        std::swap(out[0], out[2]);
    } else if (bytesPerPixel == 2) {
        const uint16_t stored = static_cast<uint16_t>(in[0] | (in[1] << 8));
        const uint16_t alpha = hasAlphaBit ? (stored >> 15) : 1;
        // For example, stored 0xFC00 with an alpha bit counted becomes (0x7C00 << 1) | 1 = 0xF801.
        // The packed word is written in the host's byte order.
        const uint16_t packed = static_cast<uint16_t>(((stored & 0x7FFF) << 1) | alpha);
        std::memcpy(out, &packed, sizeof(packed));
    }
}

// Returns false whenever the input runs out before all the pixels are written.
bool readRunLength(const unsigned char* in, size_t inLength, unsigned char* out, size_t pixels,
                   int bytesPerPixel, bool hasAlphaBit) {
    size_t position = 0;
    size_t pixel = 0;
    while (pixel < pixels) {
        if (position >= inLength) {
            return false;
        }
        const unsigned char count = in[position++];
        const bool isRun = (count & kRunFlag) != 0;
        // For example, count byte 0x83 is a run of 4 copies of one pixel, and 0x02 is 3 raw
        // pixels. The count is clipped to the pixels still missing, so a packet that overshoots
        // cannot write past the buffer.
        const size_t packetPixels = std::min<size_t>((count & ~kRunFlag) + 1, pixels - pixel);
        // A run consumes one pixel's bytes whatever its length; a raw packet consumes one pixel's
        // bytes per pixel it covers.
        const size_t packetBytes = isRun ? bytesPerPixel : packetPixels * bytesPerPixel;
        if (packetBytes > inLength - position) {
            return false;
        }
        for (size_t index = 0; index < packetPixels; ++index, ++pixel) {
            const unsigned char* source = in + position + (isRun ? 0 : index * bytesPerPixel);
            storePixel(source, out + pixel * bytesPerPixel, bytesPerPixel, hasAlphaBit);
        }
        position += packetBytes;
    }
    return true;
}

// Swaps rows in pairs from the outside in, and the middle row of an odd height stays in place.
void reverseRows(unsigned char* data, int width, int height, int bytesPerPixel) {
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    std::vector<unsigned char> spare(rowBytes);
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* topRow = data + top * rowBytes;
        unsigned char* bottomRow = data + bottom * rowBytes;
        std::memcpy(spare.data(), topRow, rowBytes);
        std::memcpy(topRow, bottomRow, rowBytes);
        std::memcpy(bottomRow, spare.data(), rowBytes);
    }
}

bool isDecodedType(int type) {
    return type == kTypeTrueColour || type == kTypeGrey || type == kTypeTrueColourRunLength;
}

// With no full header the type is -1, which matches nothing, so the generic message is logged.
void logRefusal(const char* decoder, const unsigned char* data, ssize_t dataLength) {
    const bool hasHeader = data != nullptr && dataLength >= kHeaderLength;
    const TgaHeader header = hasHeader ? readHeader(data) : TgaHeader{0, -1, 0, 0, 0, 0};
    if (header.type == kTypeColourMapped) {
        log("%s: colour-mapped TGA files are not supported", decoder);
    } else if (std::find(std::begin(kUnsupportedTypes), std::end(kUnsupportedTypes), header.type) !=
               std::end(kUnsupportedTypes)) {
        log("%s: TGA image type %d is not supported", decoder, header.type);
    } else if (isDecodedType(header.type)) {
        log("%s: the format is not recognised, or it is a TGA image of type %d with %d bits per pixel and "
            "%d x %d pixels, which is not read",
            decoder, header.type, header.bitsPerPixel, header.width, header.height);
    } else {
        log("%s: the format is not recognised: no PNG, JPEG, TIFF, WebP or texture file, nor a TGA image",
            decoder);
    }
}

}  // namespace

// Also serves as a format probe: a file passes only if its type is decoded here, its depth maps to
// a format and both sides are positive.
bool Image::hasTGAHeader(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength < kHeaderLength) {
        return false;
    }
    const TgaHeader header = readHeader(data);
    return isDecodedType(header.type) && renderFormatOf(header) != Texture2D::PixelFormat::NONE &&
           header.width > 0 && header.height > 0;
}

bool Image::initWithTGAData(const unsigned char* data, ssize_t dataLength) {
    static const char* const kDecoder = "Image::initWithTGAData";
    // Data in no other format comes here: only what TGA names (colour-mapped,
    // or an image type it has) is spoken of as a TGA file.
    if (!hasTGAHeader(data, dataLength)) {
        logRefusal(kDecoder, data, dataLength);
        return false;
    }
    const TgaHeader header = readHeader(data);
    const Texture2D::PixelFormat renderFormat = renderFormatOf(header);

    // This gives 4, 3, 2 or 1 bytes, since the format check allows only depths of 32, 24, 16, or 8
    // for grey.
    const int bytesPerPixel = header.bitsPerPixel / 8;
    const size_t pixels = static_cast<size_t>(header.width) * header.height;
    const size_t pixelsStart = kHeaderLength + header.idLength;
    // available is zero when the ID field reaches past the end of the data.
    const size_t available = static_cast<size_t>(dataLength) > pixelsStart ? dataLength - pixelsStart : 0;
    const bool runLength = header.type == kTypeTrueColourRunLength;
    // Every packet takes a byte at least and covers 128 pixels at most.
    const bool tooShort =
        runLength ? available * kMaxPixelsPerPacket < pixels : available < pixels * bytesPerPixel;
    if (tooShort) {
        log("%s: the file ends before the %d x %d pixels do", kDecoder, header.width, header.height);
        return false;
    }
    if (!allocatePixels(kDecoder, header.width, header.height, bytesPerPixel)) {
        return false;
    }

    const unsigned char* stored = data + pixelsStart;
    const bool hasAlphaBit = (header.descriptor & kAlphaBitsMask) != 0;
    if (runLength) {
        if (!readRunLength(stored, available, _data, pixels, bytesPerPixel, hasAlphaBit)) {
            log("%s: the run-length data ends before the %d x %d pixels do", kDecoder, header.width,
                header.height);
            // The buffer is released so that a failed decode leaves no half-filled pixels.
            freePixels();
            return false;
        }
    } else {
        for (size_t pixel = 0; pixel < pixels; ++pixel) {
            storePixel(stored + pixel * bytesPerPixel, _data + pixel * bytesPerPixel, bytesPerPixel,
                       hasAlphaBit);
        }
    }
    // The data holds the top row first, as every other decoder gives it.
    if ((header.descriptor & kTopToBottom) == 0) {
        reverseRows(_data, _width, _height, bytesPerPixel);
    }

    _renderFormat = renderFormat;
    // The file type is set only after a successful decode.
    _fileType = Format::TGA;
    _hasPremultipliedAlpha = false;
    return true;
}

}  // namespace tessera
