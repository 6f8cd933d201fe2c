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

    // Says from the first bytes data inflates to how many bytes in all it may
    // inflate to, or -1 to refuse it, logging why. It is asked with the first
    // kCheckedStartLength bytes (all of them when the data ends sooner), then
    // again with all the bytes so far each time the data goes on past the
    // most it gave. Data longer than the most it gives is refused: a check
    // that refuses it itself says best what is wrong.
    using LengthCheck = std::function<ssize_t(const unsigned char* bytes, ssize_t length)>;
    static constexpr ssize_t kCheckedStartLength = 64;

    // The uncompressed length, or 0 with a null output on failure. The output
    // starts at `outLengthHint` bytes (256 KiB when it is not positive) and
    // doubles as needed. gzip members one after another give their data
    // joined, other bytes after one are refused; bytes after a zlib stream
    // are not read. Data that would inflate to more than `maxLength` bytes is
    // refused as soon as it passes them, and data that goes on past what
    // `lengthCheck` allows as soon as it does.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint, ssize_t maxLength = kNoLimit,
                                         const LengthCheck& lengthCheck = nullptr);
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out);

    static bool isTEZBuffer(const unsigned char* buffer, ssize_t length);
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // The uncompressed length, or -1 with a null output on failure: a stated
    // length above `maxLength`, data that inflates to another length than
    // stated, or data that `lengthCheck` refuses (then nothing more is
    // inflated). A scrambled container is descrambled in place, in `buffer`.
    static int inflateTEZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out,
                                ssize_t maxLength = kNoLimit, const LengthCheck& lengthCheck = nullptr);

    ZipUtils() = delete;
};

}  // namespace tessera
