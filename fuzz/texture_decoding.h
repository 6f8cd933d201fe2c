// What every texture-file fuzz target checks: each input is read twice, as
// by a GPU that takes every compressed format and by one that takes none. A
// success leaves 1 to 16 levels that tile the image's data exactly, an
// uncompressed level holding exactly the pixels GL reads; a refusal leaves
// nothing.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "tessera/2d/Image.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Configuration.h"

namespace texture_decoding {

inline void checkResult(const tessera::Image& image, bool decoded) {
    if (!decoded) {
        if (image.getData() != nullptr || image.getDataLen() != 0 || image.getNumberOfMipmaps() != 0) {
            __builtin_trap();
        }
        return;
    }
    const auto& formats = tessera::Texture2D::getPixelFormatInfoMap();
    const auto format = formats.find(image.getRenderFormat());
    const int levels = image.getNumberOfMipmaps();
    if (format == formats.end() || image.getData() == nullptr || levels < 1 ||
        levels > tessera::Image::kMaxMipmaps || image.getWidth() < 1 || image.getHeight() < 1) {
        __builtin_trap();
    }
    const unsigned char* next = image.getData();
    for (int level = 0; level < levels; ++level) {
        const tessera::MipmapInfo& mipmap = image.getMipmaps()[level];
        if (mipmap.address != next || mipmap.length <= 0) {
            __builtin_trap();
        }
        if (!format->second.compressed) {
            const int64_t width = std::max(image.getWidth() >> level, 1);
            const int64_t height = std::max(image.getHeight() >> level, 1);
            if (mipmap.length != width * height * format->second.bpp / 8) {
                __builtin_trap();
            }
        }
        next += mipmap.length;
    }
    if (next != image.getData() + image.getDataLen()) {
        __builtin_trap();
    }
    // Reads every byte, so that a buffer shorter than its stated length shows.
    unsigned sum = 0;
    for (ssize_t index = 0; index < image.getDataLen(); ++index) {
        sum += image.getData()[index];
    }
    __asm__ volatile("" : : "r"(sum));
}

using Reader = bool (tessera::Image::*)(const unsigned char*, ssize_t);

inline int readWith(Reader reader, const uint8_t* data, size_t size) {
    using Capability = tessera::Configuration::Capability;
    tessera::Configuration* configuration = tessera::Configuration::getInstance();
    for (bool gpuFormats : {true, false}) {
        for (Capability capability : {Capability::PVRTC, Capability::ETC1, Capability::S3TC,
                                      Capability::ATITC, Capability::BGRA8888, Capability::NPOT}) {
            configuration->overrideCapability(capability, gpuFormats);
        }
        auto* image = new tessera::Image();
        const bool decoded = (image->*reader)(data, static_cast<ssize_t>(size));
        checkResult(*image, decoded);
        image->release();
    }
    return 0;
}

}  // namespace texture_decoding
