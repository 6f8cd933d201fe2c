#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tessera {

// How many bytes a picture file can take at most, as its own header tells:
// what the picture of the size it states can need. A picture unwrapped from
// gzip or the engine's compressed container is inflated no further.
struct PictureFileLimit {
    // The limit of the file whose first `length` bytes these are. Until its
    // header is all there, the most is where the header may end.
    static PictureFileLimit of(const unsigned char* bytes, size_t length);

    // "a PNG of 37 x 23 pixels", "a JPEG" before its size is known; empty
    // for data in no format the engine reads.
    std::string picture;
    // What the header says that no decoder would read ("each side must be 1
    // to 16384"); empty when nothing does.
    std::string problem;
    uint64_t mostBytes = 0;
};

}  // namespace tessera
