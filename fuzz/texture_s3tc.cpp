// Reads arbitrary bytes as a DDS file of S3TC blocks.

#include <cstddef>
#include <cstdint>

#include "texture_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return texture_decoding::readWith(&tessera::Image::initWithS3TCData, data, size);
}
