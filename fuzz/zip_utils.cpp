// Unwraps arbitrary bytes the way the image loader does: as the compressed
// container when they look like one, with and without a check of its length,
// and always as a zlib or gzip stream, from a small size hint so that the
// output buffer has to grow, within a limit and within a length check's most.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tessera/foundation/ZipUtils.h"

namespace {

constexpr ssize_t kSmallHint = 64;
constexpr ssize_t kLimit = 4096;

// A length check sees the start of what the container holds first; one that
// refuses makes the container refused, one without a limit changes nothing,
// and one that allows kLimit bytes passes the container when it holds no more.
void checkLength(const uint8_t* data, ssize_t length, const unsigned char* whole, int wholeLength) {
    for (ssize_t most : {ssize_t{-1}, tessera::ZipUtils::kNoLimit, kLimit}) {
        std::vector<unsigned char> container(data, data + length);
        std::vector<unsigned char> seen;
        unsigned char* output = nullptr;
        const int unwrapped = tessera::ZipUtils::inflateTEZBuffer(
            container.data(), length, &output, tessera::ZipUtils::kNoLimit,
            [&](const unsigned char* bytes, ssize_t bytesLength) {
                if (seen.empty()) {
                    seen.assign(bytes, bytes + bytesLength);
                }
                return most;
            });
        const bool passes = most == tessera::ZipUtils::kNoLimit || (most == kLimit && wholeLength <= kLimit);
        if ((unwrapped >= 0) != (output != nullptr) || (whole != nullptr && (output != nullptr) != passes) ||
            (output != nullptr && unwrapped != wholeLength)) {
            __builtin_trap();
        }
        if (whole != nullptr) {
            const size_t expected =
                std::min<size_t>(static_cast<size_t>(wholeLength), tessera::ZipUtils::kCheckedStartLength);
            if (seen.size() != expected || (expected > 0 && std::memcmp(seen.data(), whole, expected) != 0) ||
                (output != nullptr && std::memcmp(output, whole, static_cast<size_t>(wholeLength)) != 0)) {
                __builtin_trap();
            }
        }
        std::free(output);
    }
}

void unwrapContainer(const uint8_t* data, ssize_t length) {
    if (!tessera::ZipUtils::isTEZBuffer(data, length)) {
        return;
    }
    // A scrambled container is descrambled in place.
    std::vector<unsigned char> container(data, data + length);
    unsigned char* output = nullptr;
    int unwrapped = tessera::ZipUtils::inflateTEZBuffer(container.data(), length, &output);
    // A failure must leave no output; a success must hand one over.
    if ((unwrapped >= 0) != (output != nullptr)) {
        __builtin_trap();
    }
    checkLength(data, length, output, unwrapped);
    if (output != nullptr) {
        // The header's length must be what the stream really holds.
        constexpr ssize_t kHeaderSize = 16;
        unsigned char* inflated = nullptr;
        ssize_t inflatedLength =
            tessera::ZipUtils::inflateMemory(container.data() + kHeaderSize, length - kHeaderSize, &inflated);
        if (inflatedLength != unwrapped || inflated == nullptr ||
            std::memcmp(inflated, output, static_cast<size_t>(unwrapped)) != 0) {
            __builtin_trap();
        }
        std::free(inflated);
    }
    std::free(output);
}

// A limit, or a length check's most, gives the whole output when it is
// within it and nothing when it is not; the check first sees the start of
// the whole output.
void checkLimitAndStart(const uint8_t* data, ssize_t length, const unsigned char* whole,
                        ssize_t wholeLength) {
    unsigned char* limited = nullptr;
    ssize_t limitedLength =
        tessera::ZipUtils::inflateMemoryWithHint(data, length, &limited, kSmallHint, kLimit);
    const bool withinLimit = wholeLength <= kLimit;
    if ((limited != nullptr) != withinLimit ||
        (withinLimit && (limitedLength != wholeLength ||
                         std::memcmp(limited, whole, static_cast<size_t>(wholeLength)) != 0))) {
        __builtin_trap();
    }
    std::free(limited);

    std::vector<unsigned char> start;
    unsigned char* checked = nullptr;
    ssize_t checkedLength = tessera::ZipUtils::inflateMemoryWithHint(
        data, length, &checked, kSmallHint, tessera::ZipUtils::kNoLimit,
        [&start](const unsigned char* bytes, ssize_t bytesLength) {
            if (start.empty()) {
                start.assign(bytes, bytes + bytesLength);
            }
            return kLimit;
        });
    if ((checked != nullptr) != withinLimit ||
        (withinLimit && (checkedLength != wholeLength ||
                         std::memcmp(checked, whole, static_cast<size_t>(wholeLength)) != 0))) {
        __builtin_trap();
    }
    std::free(checked);

    const auto expected = static_cast<size_t>(std::min(wholeLength, tessera::ZipUtils::kCheckedStartLength));
    if (start.size() != expected || (expected > 0 && std::memcmp(start.data(), whole, expected) != 0)) {
        __builtin_trap();
    }
}

void inflate(const uint8_t* data, ssize_t length) {
    unsigned char* grown = nullptr;
    ssize_t grownLength = tessera::ZipUtils::inflateMemoryWithHint(data, length, &grown, kSmallHint);
    // A failure gives 0 and no output; an empty stream gives 0 and an output.
    if (grownLength < 0 || (grown == nullptr && grownLength != 0)) {
        __builtin_trap();
    }
    if (grown != nullptr) {
        // The buffer's growth must not change the result.
        unsigned char* direct = nullptr;
        ssize_t directLength = tessera::ZipUtils::inflateMemory(data, length, &direct);
        if (directLength != grownLength || direct == nullptr ||
            std::memcmp(direct, grown, static_cast<size_t>(grownLength)) != 0) {
            __builtin_trap();
        }
        std::free(direct);
        checkLimitAndStart(data, length, grown, grownLength);
    }
    std::free(grown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto length = static_cast<ssize_t>(size);
    unwrapContainer(data, length);
    inflate(data, length);
    return 0;
}
