#pragma once

#include <vector>

namespace testing_support {

using CompressedBytes = std::vector<unsigned char>;

// The input deflated by zlib at its best: a zlib stream for 15 window bits,
// gzip for 15 + 16; with a preset dictionary when one is given.
CompressedBytes deflated(const CompressedBytes& input, int windowBits,
                         const CompressedBytes& dictionary = {});
CompressedBytes gzip(const CompressedBytes& input);
// The engine's compressed container: "TEZ!", type 0, version 2, the length
// (big-endian), a zlib stream.
CompressedBytes container(const CompressedBytes& input);

}  // namespace testing_support
