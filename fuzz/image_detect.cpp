// Decodes arbitrary bytes the way a file is read: unwrapped from the
// compressed container or gzip, its format detected, then decoded (as TGA
// when nothing else matches).

#include <cstddef>
#include <cstdint>

#include "image_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return image_decoding::decodeWith(&tessera::Image::initWithImageData, data, size);
}
