// Reads arbitrary bytes as a PKM file of ETC1 blocks.

#include <cstddef>
#include <cstdint>

#include "texture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return texture_decoding::readWith(&tessera::Image::initWithETCData, data, size);
}
