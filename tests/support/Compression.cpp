/*
 * Builds compressed test inputs with zlib. deflated compresses the whole input in one call, gzip
 * adds the gzip wrapper, and container puts a fixed 16-byte header before a zlib stream. zlib
 * failures surface as gtest expectation failures, not exceptions.
 */
#include "support/Compression.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>

namespace testing_support {

namespace {

constexpr int kZlibWindowBits = 15;
// Added to the window bits, it makes zlib write gzip.
constexpr int kGzipWindowBits = 16;

// Writes the low size bytes of value, most significant first: 0x0102 with size 2 gives 0x01 then
// 0x02.
void appendBigEndian(CompressedBytes& bytes, uint32_t value, int size) {
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

}  // namespace

CompressedBytes deflated(const CompressedBytes& input, int windowBits, const CompressedBytes& dictionary) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    if (!dictionary.empty()) {
        deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size()));
    }
    // deflateBound sizes the buffer so that one Z_FINISH call must end the stream; the vector is
    // then cut to total_out.
    CompressedBytes output(deflateBound(&stream, input.size()));
    stream.next_in = const_cast<unsigned char*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = output.data();
    stream.avail_out = static_cast<uInt>(output.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    return output;
}

CompressedBytes gzip(const CompressedBytes& input) {
    return deflated(input, kZlibWindowBits + kGzipWindowBits);
}

CompressedBytes container(const CompressedBytes& input) {
    // The header is 4 magic bytes, then 2 + 2 + 4 + 4 field bytes, 16 in all.
    CompressedBytes bytes = {'T', 'E', 'Z', '!'};
    appendBigEndian(bytes, 0, 2);
    appendBigEndian(bytes, 2, 2);
    appendBigEndian(bytes, 0, 4);
    appendBigEndian(bytes, static_cast<uint32_t>(input.size()), 4);
    const CompressedBytes stream = deflated(input, kZlibWindowBits);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    return bytes;
}

}  // namespace testing_support
