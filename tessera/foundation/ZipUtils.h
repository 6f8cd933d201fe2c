#pragma once

#include <sys/types.h>

namespace tessera {

// Unwraps zlib and gzip streams and the engine's compressed container, a
// 16-byte big-endian header ("TEZ!" or the scrambled "TEZp", compression
// type, version, reserved, uncompressed length) before a zlib stream. Every
// output is a block from malloc that the caller frees. Failures are logged.
class ZipUtils {
public:
    // The uncompressed length, or 0 with a null output on failure. The output
    // starts at `outLengthHint` bytes (256 KiB when it is not positive) and
    // doubles as needed.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint);
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);

    static bool isTEZBuffer(const unsigned char* buffer, ssize_t length);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // The uncompressed length, or -1 with a null output on failure. A
    // scrambled container is descrambled in place, in `buffer`.
    static int inflateTEZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out);

    ZipUtils() = delete;
};

}  // namespace tessera
