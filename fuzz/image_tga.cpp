// Decodes arbitrary bytes as a TGA file.

#include <cstddef>
#include <cstdint>

#include "image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return image_decoding::decodeWith(&tessera::Image::initWithTGAData, data, size);
}
