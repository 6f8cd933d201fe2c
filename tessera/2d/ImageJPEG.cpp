#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it, and jerror.h the
// library's configuration from jpeglib.h.
#include <jpeglib.h>

#include <jerror.h>

#include <csetjmp>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

struct JpegErrorManager {
    jpeg_error_mgr manager;
    jmp_buf escape;
};

[[noreturn]] void logAndEscape(j_common_ptr info) {
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    log("Image::initWithJpgData: %s", message);
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->escape, 1);
}

bool isCorruptDataWarning(int code) {
    switch (code) {
        case JWRN_ARITH_BAD_CODE:
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_EXTRANEOUS_DATA:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL:
            return true;
        default:
            return false;
    }
}

// The library warns and carries on over corrupt or missing image data,
// padding the picture with grey; such a file is refused instead, like any
// other damage. Other warnings (an unknown JFIF revision, a bad colour
// profile) leave the pixels whole.
void refuseCorruptData(j_common_ptr info, int level) {
    if (level < 0 && isCorruptDataWarning(info->err->msg_code)) {
        logAndEscape(info);
    }
}

}  // namespace

bool Image::initWithJpgData(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength <= 0) {
        log("Image::initWithJpgData: no data");
        return false;
    }

    jpeg_decompress_struct info;
    JpegErrorManager errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = logAndEscape;
    errors.manager.emit_message = refuseCorruptData;
    if (setjmp(errors.escape)) {
        jpeg_destroy_decompress(&info);
        freePixels();
        return false;
    }

    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(dataLength));
    jpeg_read_header(&info, TRUE);

    // The library cannot turn CMYK into RGB, and says only that it cannot.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        if (_filePath.empty()) {
            log("Image::initWithJpgData: the data is a CMYK JPEG; this engine does not read CMYK JPEGs");
        } else {
            log("Image::initWithJpgData: \"%s\" is a CMYK JPEG; this engine does not read CMYK JPEGs",
                _filePath.c_str());
        }
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        _renderFormat = Texture2D::PixelFormat::I8;
    } else {
        info.out_color_space = JCS_RGB;
        _renderFormat = Texture2D::PixelFormat::RGB888;
    }
    jpeg_calc_output_dimensions(&info);
    // Checked before the library allocates its own buffers for the picture.
    if (info.output_width == 0 || info.output_height == 0 || info.output_width > kMaxSide ||
        info.output_height > kMaxSide) {
        log("Image::initWithJpgData: refusing an image of %u x %u pixels (each side must be 1 to %d)",
            info.output_width, info.output_height, kMaxSide);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_start_decompress(&info);
    if (!allocatePixels("Image::initWithJpgData", info.output_width, info.output_height,
                        info.output_components)) {
        jpeg_destroy_decompress(&info);
        return false;
    }

    const size_t rowBytes = static_cast<size_t>(info.output_width) * info.output_components;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = _data + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }

    jpeg_destroy_decompress(&info);
    _hasPremultipliedAlpha = false;
    return true;
}

}  // namespace tessera
