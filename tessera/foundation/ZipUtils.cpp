#include "tessera/foundation/ZipUtils.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#define ZLIB_CONST
#include <zlib.h>

#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

constexpr ssize_t kDefaultInflateHint = 256 * 1024;
// zlib's own choice between a zlib and a gzip header.
constexpr int kAnyHeaderWindowBits = 15 + 32;
// The container holds a zlib stream, nothing else.
constexpr int kZlibWindowBits = 15;

constexpr ssize_t kContainerHeaderSize = 16;
constexpr unsigned kMaxPlainContainerVersion = 2;
// Deflate cannot expand data by more than 1032 to 1, so a stated length
// beyond that is a lie, refused before anything is allocated for it.
constexpr uint64_t kMaxInflateRatio = 1032;

constexpr size_t kKeyStreamWords = 1024;
constexpr size_t kFullyScrambledWords = 512;
constexpr size_t kScrambleDistance = 64;
// Nothing sets the scrambling key, so it stays all zero.
constexpr uint32_t kScrambleKey[4] = {0, 0, 0, 0};

using KeyStream = std::array<uint32_t, kKeyStreamWords>;

unsigned readBigEndian16(const unsigned char* bytes) {
    return (unsigned{bytes[0]} << 8) | bytes[1];
}

uint32_t readBigEndian32(const unsigned char* bytes) {
    return (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
}

// XXTEA, enciphering `words` in place.
void encipherXXTEA(uint32_t* words, size_t count, const uint32_t key[4]) {
    constexpr uint32_t kDelta = 0x9e3779b9;
    unsigned rounds = 6 + 52 / static_cast<unsigned>(count);
    uint32_t sum = 0;
    uint32_t z = words[count - 1];
    do {
        sum += kDelta;
        unsigned e = (sum >> 2) & 3;
        for (size_t p = 0; p < count; ++p) {
            uint32_t y = words[(p + 1) % count];
            uint32_t mix =
                (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
            z = words[p] += mix;
        }
    } while (--rounds != 0);
}

const KeyStream& scrambleKeyStream() {
    static const KeyStream stream = [] {
        KeyStream words{};
        encipherXXTEA(words.data(), words.size(), kScrambleKey);
        return words;
    }();
    return stream;
}

// The words (in the machine's byte order) are XORed with the key stream: all
// of the first 512, then one in every 64.
void descramble(unsigned char* bytes, size_t length) {
    const KeyStream& keyStream = scrambleKeyStream();
    const size_t wordCount = length / 4;
    size_t keyIndex = 0;
    auto descrambleWord = [&](size_t index) {
        uint32_t word;
        std::memcpy(&word, bytes + index * 4, sizeof word);
        word ^= keyStream[keyIndex];
        std::memcpy(bytes + index * 4, &word, sizeof word);
        keyIndex = (keyIndex + 1) % kKeyStreamWords;
    };
    size_t index = 0;
    for (; index < wordCount && index < kFullyScrambledWords; ++index) {
        descrambleWord(index);
    }
    for (; index < wordCount; index += kScrambleDistance) {
        descrambleWord(index);
    }
}

const char* zlibReason(const z_stream& stream, const char* fallback) {
    return stream.msg != nullptr ? stream.msg : fallback;
}

// Inflates a zlib stream, or gzip members one after another, into a block
// from malloc that starts at a given size and doubles up to a limit.
class Inflation {
public:
    // Refused: a length check refused the data, and said why.
    enum class Outcome { Ended, ReachedLimit, Refused, Failed };

    Inflation(const unsigned char* in, ssize_t inLength, int windowBits = kAnyHeaderWindowBits)
        : _windowBits(windowBits), _readingGzip(ZipUtils::isGZipBuffer(in, inLength)) {
        _stream.next_in = in;
        _stream.avail_in = static_cast<uInt>(inLength > UINT_MAX ? UINT_MAX : inLength);
    }
    ~Inflation() {
        if (_started) {
            inflateEnd(&_stream);
        }
        std::free(_buffer);
    }
    Inflation(const Inflation&) = delete;
    Inflation& operator=(const Inflation&) = delete;

    // Until the input ends, or the output fills `limit` bytes; after
    // ReachedLimit, a run with a higher limit goes on from there. The output
    // grows to `capacity` bytes first, then doubles.
    Outcome run(size_t capacity, size_t limit) {
        if (!_started) {
            if (inflateInit2(&_stream, _windowBits) != Z_OK) {
                return fail(zlibReason(_stream, "zlib did not start"));
            }
            _started = true;
            if (!grow(std::min(capacity, limit))) {
                return Outcome::Failed;
            }
        }
        for (;;) {
            if (_length == _capacity) {
                if (_capacity >= limit) {
                    return Outcome::ReachedLimit;
                }
                if (!grow(std::min(std::max(_capacity * 2, capacity), limit))) {
                    return Outcome::Failed;
                }
            }
            const size_t space = _capacity - _length;
            _stream.next_out = _buffer + _length;
            _stream.avail_out = static_cast<uInt>(space > UINT_MAX ? UINT_MAX : space);
            const uInt offered = _stream.avail_out;
            const int status = inflate(&_stream, Z_NO_FLUSH);
            _length += offered - _stream.avail_out;
            if (status == Z_STREAM_END) {
                // Output that fills the limit is reported so whether it ends
                // there or not: a limit a byte past the most allowed then
                // refuses data of exactly that byte more.
                if (_length >= limit) {
                    return Outcome::ReachedLimit;
                }
                // A zlib stream ends the data, as zlib's own reading has it.
                // gzip allows members one after another; anything else after
                // one is not part of the data.
                if (_stream.avail_in == 0 || !_readingGzip) {
                    return Outcome::Ended;
                }
                if (!ZipUtils::isGZipBuffer(_stream.next_in, _stream.avail_in)) {
                    return fail("bytes follow the end of the gzip data");
                }
                inflateReset(&_stream);
                continue;
            }
            if (status == Z_NEED_DICT) {
                return fail("the stream needs a preset dictionary");
            }
            if (status != Z_OK && status != Z_BUF_ERROR) {
                return fail(zlibReason(_stream, "corrupt data"));
            }
            // Room left over means zlib stopped for want of input: the data
            // ends before the stream does. Growing the buffer would never help.
            if (_stream.avail_out != 0) {
                return fail("the data ends before the stream does");
            }
        }
    }

    // As run, asking the check (when there is one) how far the data may go,
    // from its start on (see ZipUtils::LengthCheck).
    Outcome runChecked(size_t capacity, size_t limit, const ZipUtils::LengthCheck& check) {
        if (!check) {
            return run(capacity, limit);
        }
        const size_t start = std::min(static_cast<size_t>(ZipUtils::kCheckedStartLength), limit);
        Outcome outcome = run(start, start);
        // The start is checked even when the data ends within it; then data
        // that fills the check's most and a byte more.
        bool asked = outcome == Outcome::Ended || (outcome == Outcome::ReachedLimit && _length < limit);
        while (asked) {
            const ssize_t most = check(_buffer, static_cast<ssize_t>(_length));
            if (most < 0) {
                return Outcome::Refused;
            }
            if (static_cast<size_t>(most) < _length) {
                _problem = "the data goes on past the " + std::to_string(most) + " bytes its start allows";
                return Outcome::Failed;
            }
            if (outcome == Outcome::Ended) {
                return outcome;
            }
            // A byte past the most tells data that goes on from data that ends there.
            outcome = run(capacity, std::min(static_cast<size_t>(most) + 1, limit));
            asked = outcome == Outcome::ReachedLimit && _length < limit;
        }
        return outcome;
    }

    size_t length() const { return _length; }
    const unsigned char* bytes() const { return _buffer; }
    const char* problem() const { return _problem.c_str(); }
    unsigned char* release() {
        unsigned char* buffer = _buffer;
        _buffer = nullptr;
        return buffer;
    }

private:
    bool grow(size_t capacity) {
        // One byte at least, so that an empty output still has a block.
        auto* grown = static_cast<unsigned char*>(std::realloc(_buffer, capacity > 0 ? capacity : 1));
        if (grown == nullptr) {
            fail("no memory for the output");
            return false;
        }
        _buffer = grown;
        _capacity = capacity;
        return true;
    }

    Outcome fail(const char* problem) {
        _problem = problem;
        return Outcome::Failed;
    }

    z_stream _stream{};
    const int _windowBits;
    const bool _readingGzip;
    bool _started = false;
    unsigned char* _buffer = nullptr;
    size_t _capacity = 0;
    size_t _length = 0;
    std::string _problem;
};

ssize_t refuseInflation(const char* problem) {
    log("ZipUtils: cannot inflate: %s", problem);
    return 0;
}

int refuseContainer(const char* reason) {
    log("ZipUtils: cannot unwrap a compressed container: %s", reason);
    return -1;
}

int refuseUninflatable(const char* problem) {
    log("ZipUtils: cannot unwrap a compressed container: cannot inflate its zlib stream: %s", problem);
    return -1;
}

}  // namespace

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint, ssize_t maxLength,
                                        const LengthCheck& lengthCheck) {
    *out = nullptr;
    if (in == nullptr || inLength <= 0) {
        return refuseInflation("no input");
    }
    const auto hint = static_cast<size_t>(outLengthHint > 0 ? outLengthHint : kDefaultInflateHint);
    const auto limit = static_cast<size_t>(std::max<ssize_t>(maxLength, 0));
    Inflation inflation(in, inLength);
    // A byte past the limit tells an output of exactly `limit` bytes from a longer one.
    switch (inflation.runChecked(hint, limit + 1, lengthCheck)) {
        case Inflation::Outcome::Failed:
            return refuseInflation(inflation.problem());
        case Inflation::Outcome::Refused:
            return 0;
        case Inflation::Outcome::ReachedLimit:
            log("ZipUtils: cannot inflate: the data inflates to more than the %zu bytes allowed; stopped "
                "there",
                limit);
            return 0;
        case Inflation::Outcome::Ended:
            break;
    }
    const auto length = static_cast<ssize_t>(inflation.length());
    *out = inflation.release();
    return length;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint);
}

bool ZipUtils::isTEZBuffer(const unsigned char* buffer, ssize_t length) {
    return length >= kContainerHeaderSize && buffer[0] == 'T' && buffer[1] == 'E' && buffer[2] == 'Z' &&
           (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length) {
    return length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

int ZipUtils::inflateTEZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out, ssize_t maxLength,
                               const LengthCheck& lengthCheck) {
    *out = nullptr;
    if (buffer == nullptr || !isTEZBuffer(buffer, length)) {
        return refuseContainer("no container signature");
    }
    const unsigned compressionType = readBigEndian16(buffer + 4);
    const unsigned version = readBigEndian16(buffer + 6);
    if (compressionType != 0) {
        return refuseContainer("unknown compression type");
    }
    if (buffer[3] == '!') {
        if (version > kMaxPlainContainerVersion) {
            return refuseContainer("unknown version");
        }
    } else {
        if (version != 0) {
            return refuseContainer("unknown version");
        }
        descramble(buffer + 12, static_cast<size_t>(length - 12));
    }

    const uint32_t statedLength = readBigEndian32(buffer + 12);
    const auto compressedLength = static_cast<uint64_t>(length - kContainerHeaderSize);
    if (statedLength > INT_MAX || statedLength > compressedLength * kMaxInflateRatio) {
        return refuseContainer("the stated length cannot come from the data");
    }
    if (statedLength > static_cast<uint64_t>(std::max<ssize_t>(maxLength, 0))) {
        return refuseContainer("the stated length is more than allowed");
    }

    // The output grows as the data comes, so that a lying header costs no
    // memory; a byte past the stated length tells a longer stream.
    const size_t limit = size_t{statedLength} + 1;
    Inflation inflation(buffer + kContainerHeaderSize, length - kContainerHeaderSize, kZlibWindowBits);
    switch (
        inflation.runChecked(std::min(limit, static_cast<size_t>(kDefaultInflateHint)), limit, lengthCheck)) {
        case Inflation::Outcome::Failed:
            return refuseUninflatable(inflation.problem());
        case Inflation::Outcome::Refused:
            return -1;
        case Inflation::Outcome::ReachedLimit:
            log("ZipUtils: cannot unwrap a compressed container: the data inflates to more than the %u bytes "
                "its header states",
                statedLength);
            return -1;
        case Inflation::Outcome::Ended:
            break;
    }
    if (inflation.length() != statedLength) {
        log("ZipUtils: cannot unwrap a compressed container: the data inflates to %zu bytes, not the %u its "
            "header states",
            inflation.length(), statedLength);
        return -1;
    }
    *out = inflation.release();
    return static_cast<int>(statedLength);
}

}  // namespace tessera
