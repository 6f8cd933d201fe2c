#pragma once

#include <sys/types.h>

#include <climits>
#include <functional>

namespace tessera {

// Unwraps zlib and gzip streams and the engine's compressed container, a
// 16-byte big-endian header ("TEZ!" or the scrambled "TEZp", compression
// type, version, reserved, uncompressed length) before a zlib stream. Every
// output is a block from malloc that the caller frees. Failures are logged.
class ZipUtils {
public:
    static constexpr ssize_t kNoLimit = SSIZE_MAX;

    // The uncompressed length, or 0 with a null output on failure. The output
    // starts at `outLengthHint` bytes (256 KiB when it is not positive) and
    // doubles as needed. gzip members one after another give their data
    // joined, other bytes after one are refused; bytes after a zlib stream
    // are not read. Data that would inflate
    // to more than `maxLength` bytes is refused as soon as it passes them.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint, ssize_t maxLength = kNoLimit);
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);
    // The first bytes the data inflates to, at most `capacity` of them, into
    // `start`: how many, or -1 for data that breaks before it gives them.
    // Nothing is logged: the caller only looks.
    static ssize_t inflateMemoryStart(const unsigned char* in, ssize_t inLength, unsigned char* start,
                                      ssize_t capacity);

    static bool isTEZBuffer(const unsigned char* buffer, ssize_t length);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // Says from the first bytes a container's data inflates to (at most
    // kCheckedStartLength of them) whether the rest is worth inflating; a
    // check that refuses logs why.
    using StartCheck = std::function<bool(const unsigned char* start, ssize_t length)>;
    static constexpr ssize_t kCheckedStartLength = 64;

    // The uncompressed length, or -1 with a null output on failure: a stated
    // length above `maxLength`, data that inflates to another length than
    // stated, or a start that `startCheck` refuses (then nothing more is
    // inflated). A scrambled container is descrambled in place, in `buffer`.
    static int inflateTEZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out,
                                ssize_t maxLength = kNoLimit, const StartCheck& startCheck = nullptr);

    ZipUtils() = delete;
};

}  // namespace tessera
