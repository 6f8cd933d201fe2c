/*
 * Decodes a WebP held in memory straight into the image's RGBA8888 pixel buffer. The header is
 * read first for the sides, the buffer is allocated from them, and libwebp is then pointed at that
 * buffer as external memory, so no copy follows the decode.
 */
#include <webp/decode.h>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

bool Image::initWithWebpData(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength <= 0) {
        log("Image::initWithWebpData: no data");
        return false;
    }
    WebPDecoderConfig config;
    // Fails when the linked libwebp does not match the version of its header.
    if (!WebPInitDecoderConfig(&config)) {
        log("Image::initWithWebpData: libwebp does not match its header");
        return false;
    }
    const auto length = static_cast<size_t>(dataLength);
    if (WebPGetFeatures(data, length, &config.input) != VP8_STATUS_OK) {
        log("Image::initWithWebpData: not a readable WebP file");
        return false;
    }
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    if (!allocatePixels("Image::initWithWebpData", config.input.width, config.input.height, 4)) {
        return false;
    }

    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = _data;
    // _width is the one allocatePixels has just set; each row is 4 bytes per pixel with no
    // padding.
    config.output.u.RGBA.stride = _width * 4;
    config.output.u.RGBA.size = static_cast<size_t>(_dataLen);
    const VP8StatusCode status = WebPDecode(data, length, &config);
    // With external memory this releases only libwebp's own state; _data stays with the image.
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK) {
        log("Image::initWithWebpData: the pixels cannot be decoded (libwebp status %d)", status);
        freePixels();
        return false;
    }
    // MODE_RGBA yields straight alpha, not premultiplied.
    _hasPremultipliedAlpha = false;
    return true;
}

}  // namespace tessera
