#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

constexpr size_t kSignatureLength = 8;
// The ancillary chunks that do not shape the decoded samples (tRNS does, and
// is read). They, and chunks libpng does not know, are skipped unread:
// libpng would allocate and clear a buffer of whatever size such a chunk
// states, a gigabyte for a few bytes of file, before finding the file too
// short for it.
constexpr png_byte kSkippedChunks[][5] = {"bKGD", "cHRM", "eXIf", "gAMA", "hIST", "iCCP",
                                          "iTXt", "oFFs", "pCAL", "pHYs", "sBIT", "sCAL",
                                          "sPLT", "sRGB", "tEXt", "tIME", "zTXt"};

struct PngSource {
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->offset) {
        png_error(png, "pngReaderCallback failed");
    }
    std::memcpy(out, source->data + source->offset, count);
    source->offset += count;
}

[[noreturn]] void logAndEscape(png_structp png, png_const_charp message) {
    log("Image::initWithPngData: %s", message);
    png_longjmp(png, 1);
}

// Warnings (an odd colour profile, a bad ancillary chunk) never stop a decode.
void ignoreWarning(png_structp, png_const_charp) {}

Texture2D::PixelFormat renderFormatOf(png_byte colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY:
            return Texture2D::PixelFormat::I8;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return Texture2D::PixelFormat::AI88;
        case PNG_COLOR_TYPE_RGB:
            return Texture2D::PixelFormat::RGB888;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return Texture2D::PixelFormat::RGBA8888;
        default:
            return Texture2D::PixelFormat::NONE;
    }
}

// Every image ends with 8-bit samples, one per byte: grey, grey and alpha,
// RGB or RGBA.
void setTransformations(png_structp png, png_infop info) {
    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (bitDepth == 16) {
        png_set_strip_16(png);
    } else if (bitDepth < 8) {
        png_set_packing(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

}  // namespace

bool Image::initWithPngData(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength < static_cast<ssize_t>(kSignatureLength) ||
        png_sig_cmp(data, 0, kSignatureLength) != 0) {
        log("Image::initWithPngData: no PNG signature");
        return false;
    }

    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, logAndEscape, ignoreWarning);
    if (png == nullptr) {
        log("Image::initWithPngData: libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Allocated after setjmp, so volatile to survive the jump back.
    png_bytep* volatile rows = nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        std::free(rows);
        freePixels();
        png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
        return false;
    }

    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks[0],
                                static_cast<int>(std::size(kSkippedChunks)));
    PngSource source = {data, static_cast<size_t>(dataLength), 0};
    png_set_read_fn(png, &source, readFromMemory);
    png_read_info(png, info);
    setTransformations(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const png_byte channels = png_get_channels(png, info);
    _renderFormat = renderFormatOf(png_get_color_type(png, info));
    if (_renderFormat == Texture2D::PixelFormat::NONE || png_get_bit_depth(png, info) != 8) {
        png_error(png, "unexpected sample layout after the transformations");
    }
    if (!allocatePixels("Image::initWithPngData", width, height, channels)) {
        png_longjmp(png, 1);
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != static_cast<size_t>(width) * channels) {
        png_error(png, "unexpected row length after the transformations");
    }

    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (rows == nullptr) {
        png_error(png, "no memory for the row table");
    }
    for (png_uint_32 row = 0; row < height; ++row) {
        rows[row] = _data + row * rowBytes;
    }
    png_read_image(png, rows);
    png_read_end(png, nullptr);

    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    _hasPremultipliedAlpha = false;
    return true;
}

}  // namespace tessera
