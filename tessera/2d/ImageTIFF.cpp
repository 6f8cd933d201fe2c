/*
 * Decodes a TIFF held in memory into 8-bit RGBA pixels. libtiff reads through the client
 * procedures, which serve bytes from a TiffSource cursor over the caller's buffer, so that buffer
 * must outlive the TIFF handle. initWithTiffData closes the handle on every path out once it is
 * open. Errors from libtiff go to the engine log and warnings are dropped, set per handle rather
 * than process-wide. The pixels are read as packed words straight into the image's own buffer and
 * then rewritten in place into byte order.
 */
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

// The client procedures: libtiff reads the file through these, from memory.
struct TiffSource {
    const unsigned char* data;
    // Total bytes in the buffer; offset stays within 0 to length because seekProc refuses anything
    // past it and readProc only advances by what fits.
    toff_t length;
    toff_t offset;
};

tmsize_t readProc(thandle_t handle, void* out, tmsize_t count) {
    auto* source = static_cast<TiffSource*>(handle);
    // A read that would run past the end returns 0 and copies nothing; the subtraction cannot wrap
    // because offset never exceeds length.
    if (count < 0 || static_cast<toff_t>(count) > source->length - source->offset) {
        return 0;
    }
    std::memcpy(out, source->data + source->offset, static_cast<size_t>(count));
    source->offset += static_cast<toff_t>(count);
    return count;
}

// The handle is opened read-only, so writes report no bytes written.
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return 0;
}

// Positions from 0 to the end itself are valid, as with a file.
toff_t seekProc(thandle_t handle, toff_t distance, int whence) {
    auto* source = static_cast<TiffSource*>(handle);
    toff_t base = 0;
    if (whence == SEEK_CUR) {
        base = source->offset;
    } else if (whence == SEEK_END) {
        base = source->length;
    } else if (whence != SEEK_SET) {
        return static_cast<toff_t>(-1);
    }
    // toff_t is unsigned: a negative distance arrives wrapped around.
    const toff_t target = base + distance;
    // Example: offset 100 and distance -30 wrap round to a target of 70, below base and accepted;
    // distance -200 leaves target above base, so a seek before 0 is refused; a forward sum that
    // overflows lands below base and is refused too.
    const bool backwards = static_cast<int64_t>(distance) < 0;
    if ((backwards && target > base) || (!backwards && target < base) || target > source->length) {
        return static_cast<toff_t>(-1);
    }
    source->offset = target;
    return target;
}

int closeProc(thandle_t) {
    return 0;
}

toff_t sizeProc(thandle_t handle) {
    return static_cast<TiffSource*>(handle)->length;
}

// Returning 0 declines mapping, so libtiff reads everything through readProc.
int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapProc(thandle_t, void*, toff_t) {}

int logError(TIFF*, void*, const char* module, const char* format, va_list arguments) {
    char message[512];
    // A message longer than the buffer is cut to 511 characters.
    std::vsnprintf(message, sizeof(message), format, arguments);
    log("Image::initWithTiffData: %s: %s", module != nullptr ? module : "libtiff", message);
    // A nonzero return tells libtiff the message has been handled.
    return 1;
}

int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// The library's messages go to the engine's log instead of its process-wide handlers.
TIFF* openFromMemory(TiffSource* source) {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (options == nullptr) {
        return nullptr;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, logError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreWarning, nullptr);
    // The name only labels the handle in libtiff's messages.
    TIFF* tiff = TIFFClientOpenExt("file.tif", "r", source, readProc, writeProc, seekProc, closeProc,
                                   sizeProc, mapProc, unmapProc, options);
    // The options are only needed for the open call itself.
    TIFFOpenOptionsFree(options);
    return tiff;
}

}  // namespace

bool Image::initWithTiffData(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength <= 0) {
        log("Image::initWithTiffData: no data");
        return false;
    }
    TiffSource source = {data, static_cast<toff_t>(dataLength), 0};
    TIFF* tiff = openFromMemory(&source);
    if (tiff == nullptr) {
        log("Image::initWithTiffData: not a readable TIFF file");
        return false;
    }

    // Both stay 0 when a tag is missing and are passed to allocatePixels as read.
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    if (!allocatePixels("Image::initWithTiffData", width, height, 4)) {
        TIFFClose(tiff);
        return false;
    }

    // The raster and the output share one buffer: word i covers bytes 4i to 4i+3, and the loop
    // reads word i before writing those same four bytes, so converting in place never overwrites a
    // pixel not yet read.
    auto* raster = reinterpret_cast<uint32_t*>(_data);
    const int stopOnError = 1;
    // ORIENTATION_TOPLEFT puts the raster's first row at the top of the image; stopOnError makes a
    // damaged strip or tile fail the whole read.
    if (!TIFFReadRGBAImageOriented(tiff, width, height, raster, ORIENTATION_TOPLEFT, stopOnError)) {
        log("Image::initWithTiffData: the pixels of the %u x %u image cannot be read", width, height);
        // The handle is closed before the pixels are freed, so neither leaks on this path.
        TIFFClose(tiff);
        freePixels();
        return false;
    }
    // Each raster word holds R, G, B and A from its low byte up; the data wants those bytes in that order.
    for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel) {
        const uint32_t packed = raster[pixel];
        unsigned char* out = _data + pixel * 4;
        // Example: packed 0x80FF0040 gives R 0x40, G 0x00, B 0xFF and A 0x80.
        out[0] = static_cast<unsigned char>(TIFFGetR(packed));
        out[1] = static_cast<unsigned char>(TIFFGetG(packed));
        out[2] = static_cast<unsigned char>(TIFFGetB(packed));
        out[3] = static_cast<unsigned char>(TIFFGetA(packed));
    }
    // The library's RGBA is premultiplied by alpha.
    _hasPremultipliedAlpha = true;
    TIFFClose(tiff);
    return true;
}

}  // namespace tessera
