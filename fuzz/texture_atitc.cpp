// Reads arbitrary bytes as a KTX file of ATC blocks.

#include <cstddef>
#include <cstdint>

#include "texture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return texture_decoding::readWith(&tessera::Image::initWithATITCData, data, size);
}
