// What every image fuzz target checks after a decode: a success leaves
// exactly the pixels its size and format need (or, for a texture file, levels
// that tile its data), a refusal leaves none.

#pragma once

#include <cstddef>
#include <cstdint>

#include "tessera/2d/Image.h"
#include "tessera/2d/Texture2D.h"
#include "texture_decoding.h"

namespace image_decoding {

inline void checkResult(const tessera::Image& image, bool decoded) {
    if (decoded && image.getNumberOfMipmaps() > 0) {
        texture_decoding::checkResult(image, decoded);
        return;
    }
    if (!decoded) {
        if (image.getData() != nullptr || image.getDataLen() != 0) {
            __builtin_trap();
        }
        return;
    }
    const auto& formats = tessera::Texture2D::getPixelFormatInfoMap();
    const auto format = formats.find(image.getRenderFormat());
    if (format == formats.end() || image.getData() == nullptr || image.getWidth() < 1 ||
        image.getWidth() > tessera::Image::kMaxSide || image.getHeight() < 1 ||
        image.getHeight() > tessera::Image::kMaxSide) {
        __builtin_trap();
    }
    const auto expectedLength =
        static_cast<int64_t>(image.getWidth()) * image.getHeight() * format->second.bpp / 8;
    if (image.getDataLen() != expectedLength) {
        __builtin_trap();
    }
    // Reads every byte, so that a buffer shorter than its stated length shows.
    unsigned sum = 0;
    for (ssize_t index = 0; index < image.getDataLen(); ++index) {
        sum += image.getData()[index];
    }
    __asm__ volatile("" : : "r"(sum));
}

using Decoder = bool (tessera::Image::*)(const unsigned char*, ssize_t);

inline int decodeWith(Decoder decoder, const uint8_t* data, size_t size) {
    auto* image = new tessera::Image();
    const bool decoded = (image->*decoder)(data, static_cast<ssize_t>(size));
    checkResult(*image, decoded);
    image->release();
    return 0;
}

}  // namespace image_decoding
