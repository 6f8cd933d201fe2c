// Reads arbitrary bytes as a PVR file, version 2 or 3.

#include <cstddef>
#include <cstdint>

#include "texture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return texture_decoding::readWith(&tessera::Image::initWithPVRData, data, size);
}
