/*
 * Tests ZipUtils, which inflates zlib and gzip data held in memory and unwraps a container. The
 * container has a 16-byte header: a four-byte signature, then the compression type, version, a
 * zero word and the inflated length, all big-endian, followed by a zlib stream. Helpers here build
 * such data. Output hands the functions an out-pointer that starts not null, so each refusal is
 * seen to null it and each returned buffer is freed with free. Tests cover format detection,
 * output hints, a size limit, joined gzip members, a check on the start of the inflated data, and
 * scrambled containers descrambled in place.
 */
#include "tessera/foundation/ZipUtils.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/Compression.h"
#include "support/StdoutCapture.h"

using tessera::ZipUtils;
using testing_support::StdoutCapture;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Text that compresses well but not trivially: words from a small list in a
// pseudo-random order.
Bytes sampleText(size_t length) {
    // A fixed seed, so every run builds the same text. Each step of the linear congruential
    // generator picks a word from bits 16 and up, and the result is cut to exactly length bytes.
    static const char* const kWords[] = {"tessera ", "touch ", "culprit ", "stage ", "manners ", "\n"};
    Bytes text;
    uint32_t state = 12345;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        const char* word = kWords[(state >> 16) % 6];
        text.insert(text.end(), word, word + std::strlen(word));
    }
    text.resize(length);
    return text;
}

Bytes zlibStream(const Bytes& input) {
    return testing_support::deflated(input, 15);
}
Bytes gzipStream(const Bytes& input) {
    // 15 + 16 is zlib's window-bits value for a gzip wrapper instead of a zlib one.
    return testing_support::deflated(input, 15 + 16);
}

void appendBigEndian(Bytes& bytes, uint32_t value, int size) {
    // Writes the top byte first: value 0x0102 with size 2 gives 0x01 and then 0x02; bits above
    // size bytes are dropped.
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

struct ContainerHeader {
    const char* signature = "TEZ!";
    uint16_t compressionType = 0;
    uint16_t version = 0;
    uint32_t statedLength = 0;
};

Bytes container(const ContainerHeader& header, const Bytes& payload) {
    // The signature (4 bytes), compression type (2), version (2), a zero word (4) and stated
    // length (4) make the 16-byte header that a 15-byte buffer falls short of.
    Bytes bytes(header.signature, header.signature + 4);
    appendBigEndian(bytes, header.compressionType, 2);
    appendBigEndian(bytes, header.version, 2);
    appendBigEndian(bytes, 0, 4);
    appendBigEndian(bytes, header.statedLength, 4);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

// Compression type 0 and a stated length that matches the content: the form the tests expect to
// unwrap.
Bytes plainContainer(const Bytes& content, uint16_t version = 0) {
    ContainerHeader header;
    header.version = version;
    header.statedLength = static_cast<uint32_t>(content.size());
    return container(header, zlibStream(content));
}

// An output pointer that starts out not null, so that a failure is seen to
// clear it.
struct Output {
    // The address of a static byte is never null and can never be a malloc result, so the
    // destructor can tell it apart from a returned buffer.
    static unsigned char* unset() {
        static unsigned char mark;
        return &mark;
    }
    ~Output() {
        // Frees only buffers the function under test set; the null left by a refusal is passed to
        // free, which does nothing with it.
        if (bytes != unset()) {
            std::free(bytes);
        }
    }
    // Copies length bytes from the returned buffer, so it is meaningful only after a success.
    Bytes contents(ssize_t length) const { return Bytes(bytes, bytes + length); }

    unsigned char* bytes = unset();
};

TEST(ZipUtils, RecognisesContainersAndGzipByTheirFirstBytes) {
    // Container detection needs at least 16 bytes and accepts ! or p as the exact fourth letter.
    // Gzip detection needs both magic bytes in order, whatever follows them.
    const struct {
        const char* name;
        Bytes bytes;
        bool isContainer;
        bool isGZip;
    } cases[] = {
        {"plain container header", bytesOf(std::string("TEZ!") + std::string(12, '\0')), true, false},
        {"scrambled container header", bytesOf(std::string("TEZp") + std::string(12, '\0')), true, false},
        {"container cut to 15 bytes", bytesOf(std::string("TEZ!") + std::string(11, '\0')), false, false},
        {"other fourth letter", bytesOf(std::string("TEZx") + std::string(12, '\0')), false, false},
        {"lower case", bytesOf(std::string("tez!") + std::string(12, '\0')), false, false},
        {"gzip magic", Bytes{0x1F, 0x8B}, false, true},
        {"gzip magic alone in front", Bytes{0x1F, 0x8B, 0x08, 0x00}, false, true},
        {"first gzip byte only", Bytes{0x1F}, false, false},
        {"gzip bytes swapped", Bytes{0x8B, 0x1F}, false, false},
        {"empty", Bytes{}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto length = static_cast<ssize_t>(c.bytes.size());
        EXPECT_EQ(ZipUtils::isTEZBuffer(c.bytes.data(), length), c.isContainer);
        EXPECT_EQ(ZipUtils::isGZipBuffer(c.bytes.data(), length), c.isGZip);
    }
}

TEST(ZipUtils, InflatesZlibAndGzipStreamsWhateverTheHint) {
    const Bytes contents[] = {Bytes{}, bytesOf("hello"), sampleText(5000), sampleText(600 * 1024)};
    // Hints that are negative, zero, tiny and far larger than the output; the result must not
    // depend on them.
    const ssize_t hints[] = {0, -5, 1, 7, 256 * 1024, 4 * 1024 * 1024};
    for (const Bytes& content : contents) {
        for (const Bytes& stream : {zlibStream(content), gzipStream(content)}) {
            for (ssize_t hint : hints) {
                SCOPED_TRACE(testing::Message()
                             << content.size() << " bytes, header " << int{stream[0]} << ", hint " << hint);
                Output output;
                ssize_t length = ZipUtils::inflateMemoryWithHint(
                    stream.data(), static_cast<ssize_t>(stream.size()), &output.bytes, hint);
                ASSERT_EQ(length, static_cast<ssize_t>(content.size()));
                // The output is not null even for empty content, so success and refusal are told
                // apart by the pointer.
                ASSERT_NE(output.bytes, nullptr);
                EXPECT_EQ(output.contents(length), content);
            }
        }
    }
}

TEST(ZipUtils, InflateMemoryGrowsPast256KiB) {
    const Bytes content = sampleText(1000 * 1000);
    const Bytes stream = gzipStream(content);
    Output output;
    ssize_t length =
        ZipUtils::inflateMemory(stream.data(), static_cast<ssize_t>(stream.size()), &output.bytes);
    ASSERT_EQ(length, static_cast<ssize_t>(content.size()));
    EXPECT_EQ(output.contents(length), content);
}

// A truncated or corrupt stream used to make the buffer double until memory
// ran out, and a hint of 0 looped for ever.
TEST(ZipUtils, RefusesBrokenStreamsWithALoggedError) {
    const Bytes content = sampleText(300 * 1024);
    const Bytes gzip = gzipStream(content);
    const Bytes zlib = zlibStream(content);
    Bytes corrupt = zlib;
    // XORs 64 bytes from the middle of the stream with 0x5A.
    for (size_t index = corrupt.size() / 2; index < corrupt.size() / 2 + 64; ++index) {
        corrupt[index] ^= 0x5A;
    }
    Bytes badChecksum = zlib;
    // The last byte of a zlib stream is part of its Adler-32 checksum, so only the final check can
    // catch this damage.
    badChecksum.back() ^= 0xFF;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"gzip cut in half", Bytes(gzip.begin(), gzip.begin() + static_cast<ptrdiff_t>(gzip.size() / 2))},
        {"gzip without its trailer", Bytes(gzip.begin(), gzip.end() - 4)},
        {"gzip magic only", Bytes{0x1F, 0x8B}},
        {"zlib cut to its header", Bytes(zlib.begin(), zlib.begin() + 2)},
        {"zlib with damaged middle", corrupt},
        {"zlib with a wrong checksum", badChecksum},
        {"zlib needing a dictionary", testing_support::deflated(bytesOf("abcabc"), 15, bytesOf("abc"))},
        {"not compressed", bytesOf("plain text, not a stream")},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) {
        // Each broken input must give 0 and a null buffer under every hint, including 0 and 1.
        for (ssize_t hint : {ssize_t{0}, ssize_t{1}, ssize_t{256 * 1024}}) {
            SCOPED_TRACE(testing::Message() << c.name << ", hint " << hint);
            StdoutCapture capture;
            Output output;
            EXPECT_EQ(ZipUtils::inflateMemoryWithHint(c.bytes.data(), static_cast<ssize_t>(c.bytes.size()),
                                                      &output.bytes, hint),
                      0);
            EXPECT_EQ(output.bytes, nullptr);
            EXPECT_NE(capture.finish().find("tessera: ZipUtils: cannot inflate"), std::string::npos);
        }
    }
}

// Used to give the first member alone, as if it were all.
TEST(ZipUtils, GzipMembersOneAfterAnotherAreJoinedAndOtherBytesAfterOneRefused) {
    const Bytes first = bytesOf("the first member, ");
    const Bytes second = sampleText(300 * 1024);
    // Two gzip members back to back must inflate to both contents joined, under either hint.
    Bytes members = gzipStream(first);
    const Bytes secondMember = gzipStream(second);
    members.insert(members.end(), secondMember.begin(), secondMember.end());
    Bytes joined = first;
    joined.insert(joined.end(), second.begin(), second.end());
    for (ssize_t hint : {ssize_t{1}, ssize_t{0}}) {
        SCOPED_TRACE(hint);
        Output output;
        const ssize_t length = ZipUtils::inflateMemoryWithHint(
            members.data(), static_cast<ssize_t>(members.size()), &output.bytes, hint);
        ASSERT_EQ(length, static_cast<ssize_t>(joined.size()));
        EXPECT_EQ(output.contents(length), joined);
    }

    Bytes followed = gzipStream(first);
    // One stray byte after a complete member is not a second member and is refused with its own
    // message.
    followed.push_back('x');
    StdoutCapture capture;
    Output output;
    EXPECT_EQ(ZipUtils::inflateMemory(followed.data(), static_cast<ssize_t>(followed.size()), &output.bytes),
              0);
    EXPECT_EQ(output.bytes, nullptr);
    EXPECT_EQ(capture.finish(), "tessera: ZipUtils: cannot inflate: bytes follow the end of the gzip data\n");
}

// A gzip stream of `mebibytes` MiB of zeros in about a thousandth of that:
// one block of a MiB, flushed so that it can be repeated, then the end. Its
// trailer is not right, but a reader that stops in time never gets there.
Bytes gzipBomb(size_t mebibytes) {
    constexpr size_t kMebibyte = 1024 * 1024;
    // Raw deflate (negative window bits, no wrapper). A full flush ends the compressed MiB on a
    // byte boundary without marking it as the last block, so copies can follow one another. The
    // finish call then adds only the closing block.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    const Bytes zeros(kMebibyte, 0);
    Bytes block(deflateBound(&stream, kMebibyte) + 16);
    stream.next_in = const_cast<unsigned char*>(zeros.data());
    stream.avail_in = static_cast<uInt>(zeros.size());
    stream.next_out = block.data();
    stream.avail_out = static_cast<uInt>(block.size());
    EXPECT_EQ(deflate(&stream, Z_FULL_FLUSH), Z_OK);
    // Keeps only the bytes deflate wrote.
    block.resize(block.size() - stream.avail_out);
    unsigned char end[16];
    stream.next_out = end;
    stream.avail_out = sizeof end;
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    const size_t endLength = sizeof end - stream.avail_out;
    deflateEnd(&stream);

    // A ten-byte gzip header with no optional fields.
    Bytes bomb = {0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 3};
    for (size_t copy = 0; copy < mebibytes; ++copy) {
        bomb.insert(bomb.end(), block.begin(), block.end());
    }
    bomb.insert(bomb.end(), end, end + endLength);
    // Eight zero bytes in place of the trailer's checksum and length, which do not match the data.
    bomb.insert(bomb.end(), 8, 0);
    return bomb;
}

// Inflating used to go on until the data ended or memory ran out.
TEST(ZipUtils, InflationStopsAtTheLimitItIsGiven) {
    constexpr ssize_t kLimit = 1024 * 1024;
    // 1024 copies inflate to a GiB of zeros from about a MiB of input, and the 1 MiB limit must
    // stop them.
    const Bytes bomb = gzipBomb(1024);
    StdoutCapture capture;
    Output output;
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(bomb.data(), static_cast<ssize_t>(bomb.size()), &output.bytes,
                                              0, kLimit),
              0);
    EXPECT_EQ(output.bytes, nullptr);
    EXPECT_EQ(capture.finish(),
              "tessera: ZipUtils: cannot inflate: the data inflates to more than the 1048576 bytes allowed; "
              "stopped there\n");

    // Exactly the limit inflates whole, even with a hint of 1.
    const Bytes exact = gzipStream(Bytes(kLimit, 7));
    Output whole;
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(exact.data(), static_cast<ssize_t>(exact.size()), &whole.bytes,
                                              1, kLimit),
              kLimit);
    // Used to be taken whole: it ends just as it fills the byte past the limit.
    const Bytes byteMore = gzipStream(Bytes(kLimit + 1, 7));
    // Even a hint one byte past the limit must not let the extra byte through.
    StdoutCapture byteMoreCapture;
    Output refused;
    EXPECT_EQ(ZipUtils::inflateMemoryWithHint(byteMore.data(), static_cast<ssize_t>(byteMore.size()),
                                              &refused.bytes, kLimit + 1, kLimit),
              0);
    EXPECT_EQ(refused.bytes, nullptr);
    EXPECT_NE(byteMoreCapture.finish().find("more than the 1048576 bytes allowed"), std::string::npos);

    // A container whose header states one byte past the limit is refused with -1 and its own
    // logged reason.
    Bytes container = plainContainer(Bytes(kLimit + 1, 7));
    StdoutCapture containerCapture;
    Output unwrapped;
    EXPECT_EQ(ZipUtils::inflateTEZBuffer(container.data(), static_cast<ssize_t>(container.size()),
                                         &unwrapped.bytes, kLimit),
              -1);
    EXPECT_NE(containerCapture.finish().find("the stated length is more than allowed"), std::string::npos);
}

TEST(ZipUtils, UnwrapsPlainContainersUpToVersion2) {
    const Bytes contents[] = {Bytes{}, bytesOf("x"), sampleText(70000)};
    for (const Bytes& content : contents) {
        for (uint16_t version : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << content.size() << " bytes, version " << version);
            Bytes bytes = plainContainer(content, version);
            Output output;
            // The unwrapped length comes back as an int, hence the cast of the expected size.
            int length =
                ZipUtils::inflateTEZBuffer(bytes.data(), static_cast<ssize_t>(bytes.size()), &output.bytes);
            ASSERT_EQ(length, static_cast<int>(content.size()));
            ASSERT_NE(output.bytes, nullptr);
            EXPECT_EQ(output.contents(length), content);
        }
    }
}

TEST(ZipUtils, RefusesBadContainersWithALoggedError) {
    const Bytes content = sampleText(4000);
    const Bytes stream = zlibStream(content);
    const auto size = static_cast<uint32_t>(content.size());
    // Puts the same valid zlib stream under a chosen header, so each of those rows fails on its
    // header alone.
    auto withHeader = [&](ContainerHeader header) { return container(header, stream); };
    Bytes cut = plainContainer(content);
    // Drops the last 10 bytes, so the data ends inside the stream.
    cut.resize(cut.size() - 10);
    Bytes damaged = plainContainer(content);
    // Bytes 20 and 21 are the fifth and sixth bytes of the zlib stream, just past the 16-byte
    // header.
    damaged[20] ^= 0xFF;
    damaged[21] ^= 0xFF;

    // A version above 2 or a compression type other than 0 is refused, scrambled or not. The
    // stated length is compared with what the data inflates to, in both directions and including
    // 0. A length of 0x80000000 or more, too large for the int result, is refused as one that
    // cannot come from the data.
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"version 3", withHeader({"TEZ!", 0, 3, size}), "unknown version"},
        {"compression type 1", withHeader({"TEZ!", 1, 0, size}), "unknown compression type"},
        {"scrambled, version 1", withHeader({"TEZp", 0, 1, size}), "unknown version"},
        {"scrambled, compression type 1", withHeader({"TEZp", 1, 0, size}), "unknown compression type"},
        {"wrong signature", withHeader({"TEZx", 0, 0, size}), "no container signature"},
        {"gzip signature", gzipStream(content), "no container signature"},
        {"cut to 15 bytes", Bytes(cut.begin(), cut.begin() + 15), "no container signature"},
        {"states more than the data holds", withHeader({"TEZ!", 0, 0, size + 1}),
         "the data inflates to 4000 bytes, not the 4001 its header states"},
        {"states less than the data holds", withHeader({"TEZ!", 0, 0, size - 1}),
         "the data inflates to more than the 3999 bytes its header states"},
        {"states far less than the data holds", withHeader({"TEZ!", 0, 0, 100}),
         "the data inflates to more than the 100 bytes its header states"},
        // Used to be called corrupt or cut short.
        {"states 0 for data", withHeader({"TEZ!", 0, 0, 0}),
         "the data inflates to more than the 0 bytes its header states"},
        {"states 4 GiB", withHeader({"TEZ!", 0, 0, 0xFFFFFFFFu}),
         "the stated length cannot come from the data"},
        {"states just past the int range", withHeader({"TEZ!", 0, 0, 0x80000000u}),
         "the stated length cannot come from the data"},
        {"header only", container({"TEZ!", 0, 0, 0}, Bytes{}),
         "cannot inflate its zlib stream: the data ends before the stream does"},
        {"stream cut short", cut, "cannot inflate its zlib stream: the data ends before the stream does"},
        {"damaged stream", damaged, "cannot inflate its zlib stream: "},
        {"gzip inside", container({"TEZ!", 0, 0, size}, gzipStream(content)),
         "cannot inflate its zlib stream: incorrect header check"},
        // Descrambled, the stated length is noise too.
        {"unscrambled data in a scrambled container", withHeader({"TEZp", 0, 0, size}),
         "the stated length cannot come from the data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because a scrambled container is descrambled in the buffer passed in and the
        // table's rows are const.
        Bytes bytes = c.bytes;
        StdoutCapture capture;
        Output output;
        EXPECT_EQ(ZipUtils::inflateTEZBuffer(bytes.data(), static_cast<ssize_t>(bytes.size()), &output.bytes),
                  -1);
        EXPECT_EQ(output.bytes, nullptr);
        const std::string log = capture.finish();
        EXPECT_NE(
            log.find(std::string("tessera: ZipUtils: cannot unwrap a compressed container: ") + c.reason),
            std::string::npos)
            << log;
    }
}

// A container of zeros used to be inflated whole before anyone looked at
// what it held. This one's checksum is broken: inflating it whole shows it.
TEST(ZipUtils, AContainersStartIsCheckedBeforeTheRestIsInflated) {
    // 16 MiB of zeros with the last byte, part of the Adler-32 checksum, flipped.
    Bytes zeros = plainContainer(Bytes(16 * 1024 * 1024, 0));
    zeros.back() ^= 0xFF;
    for (bool accepted : {false, true}) {
        SCOPED_TRACE(accepted);
        Bytes bytes = zeros;
        Bytes seen;
        StdoutCapture capture;
        Output output;
        EXPECT_EQ(ZipUtils::inflateTEZBuffer(bytes.data(), static_cast<ssize_t>(bytes.size()), &output.bytes,
                                             ZipUtils::kNoLimit,
                                             [&](const unsigned char* start, ssize_t length) {
                                                 seen.assign(start, start + length);
                                                 // Returning -1 refuses the container, while kNoLimit
                                                 // lets inflation run on to the broken checksum.
                                                 return accepted ? ZipUtils::kNoLimit : -1;
                                             }),
                  -1);
        EXPECT_EQ(output.bytes, nullptr);
        // The check gets the first kCheckedStartLength bytes of inflated output, all zeros here.
        EXPECT_EQ(seen, Bytes(ZipUtils::kCheckedStartLength, 0));
        // The refusing check logs its own reason; the whole stream was never read.
        const char* const kWholeStreamRead =
            "tessera: ZipUtils: cannot unwrap a compressed container: cannot inflate its zlib stream: "
            "incorrect data check\n";
        // When refused, nothing is logged because inflation stopped before the checksum. When
        // accepted, the checksum error shows the whole stream was read.
        EXPECT_EQ(capture.finish(), accepted ? kWholeStreamRead : "");
    }

    // Data shorter than the start: the check sees all of it.
    Bytes shortContainer = plainContainer(bytesOf("short"));
    Bytes seen;
    Output output;
    EXPECT_EQ(ZipUtils::inflateTEZBuffer(shortContainer.data(), static_cast<ssize_t>(shortContainer.size()),
                                         &output.bytes, ZipUtils::kNoLimit,
                                         [&](const unsigned char* start, ssize_t length) {
                                             seen.assign(start, start + length);
                                             return ZipUtils::kNoLimit;
                                         }),
              5);
    // The data is shorter than the checked start, so the check gets all five bytes.
    EXPECT_EQ(seen, bytesOf("short"));
    EXPECT_EQ(output.contents(5), bytesOf("short"));
}

// The check is asked again each time the data goes on past the most it
// gave, as a reader walking a file's headers would be; a most it does not
// raise stops the data there, after a byte more.
TEST(ZipUtils, ALengthCheckIsAskedAgainUntilTheDataEndsOrGoesPastItsMost) {
    const Bytes content = sampleText(100000);
    const auto size = static_cast<ssize_t>(content.size());
    using Check = std::function<ssize_t(ssize_t length)>;
    // Traced for raised each time: the first call sees 64 bytes and allows 30064. The data goes
    // past that, so the next call sees 30065 and allows 60065. Then 60066 allows 90066, and 90067
    // allows 120067, which the 100000 bytes never pass. A check that answers the same most again
    // stops the data with the logged problem. One that answers -1 stops it with nothing logged by
    // ZipUtils.
    const struct {
        const char* name;
        Check most;
        std::vector<ssize_t> asked;
        const char* problem;
    } cases[] = {
        {"no limit", [](ssize_t) { return ZipUtils::kNoLimit; }, {64}, nullptr},
        {"exactly the data", [&](ssize_t) { return size; }, {64}, nullptr},
        {"a byte short",
         [&](ssize_t) { return size - 1; },
         {64, size},
         "the data goes on past the 99999 bytes its start allows"},
        {"5000 bytes",
         [](ssize_t) { return ssize_t{5000}; },
         {64, 5001},
         "the data goes on past the 5000 bytes its start allows"},
        {"raised each time",
         [](ssize_t length) { return length + 30000; },
         {64, 30065, 60066, 90067},
         nullptr},
        {"refused the second time",
         [](ssize_t length) { return length > 64 ? -1 : ssize_t{5000}; },
         {64, 5001},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row runs the same content as a gzip stream and as a plain container; only the log
        // prefix differs between them.
        const Bytes gzip = gzipStream(content);
        Bytes wrapped = plainContainer(content);
        struct Way {
            const char* name;
            std::function<ssize_t(const ZipUtils::LengthCheck&, unsigned char**)> unwrap;
            const char* prefix;
        };
        const Way ways[] = {
            {"gzip",
             [&](const ZipUtils::LengthCheck& check, unsigned char** out) {
                 return ZipUtils::inflateMemoryWithHint(gzip.data(), static_cast<ssize_t>(gzip.size()), out,
                                                        0, ZipUtils::kNoLimit, check);
             },
             "tessera: ZipUtils: cannot inflate: "},
            {"container",
             [&](const ZipUtils::LengthCheck& check, unsigned char** out) {
                 return static_cast<ssize_t>(ZipUtils::inflateTEZBuffer(
                     wrapped.data(), static_cast<ssize_t>(wrapped.size()), out, ZipUtils::kNoLimit, check));
             },
             "tessera: ZipUtils: cannot unwrap a compressed container: cannot inflate its zlib stream: "},
        };
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            std::vector<ssize_t> asked;
            bool sawTheStartOfTheData = true;
            StdoutCapture capture;
            Output output;
            const ssize_t length = way.unwrap(
                [&](const unsigned char* bytes, ssize_t bytesLength) {
                    asked.push_back(bytesLength);
                    // Every call must get a prefix of the inflated content that starts at its
                    // first byte.
                    sawTheStartOfTheData =
                        sawTheStartOfTheData && std::equal(bytes, bytes + bytesLength, content.begin());
                    return c.most(bytesLength);
                },
                &output.bytes);
            const std::string log = capture.finish();
            EXPECT_EQ(asked, c.asked);
            EXPECT_TRUE(sawTheStartOfTheData);
            if (c.problem == nullptr) {
                EXPECT_EQ(length, size);
                EXPECT_EQ(output.contents(size), content);
                EXPECT_EQ(log, "");
            } else {
                EXPECT_EQ(output.bytes, nullptr);
                // An empty problem marks a refusal by the check itself, which ZipUtils does not
                // log.
                EXPECT_EQ(log, *c.problem == '\0' ? "" : way.prefix + std::string(c.problem) + "\n");
            }
        }
    }
}

uint32_t wordAt(const Bytes& bytes, size_t index) {
    uint32_t word;
    // Words start after the signature, compression type and version (12 bytes). Host byte order is
    // enough, since words are only compared with zero and with each other.
    std::memcpy(&word, bytes.data() + 12 + index * 4, sizeof word);
    return word;
}

// What unwrapping a scrambled container XORs into the bytes after the first
// twelve, read back from a container of zeros (it is refused afterwards).
Bytes scrambleMask(size_t length) {
    // A stated length of 0 with zeros after the 16-byte header. Unwrapping descrambles the buffer
    // before refusing it, so the bytes after byte 12 end up holding the mask itself. The return
    // value is ignored, and the capture keeps the refusal's log out of the output.
    Bytes zeros = container({"TEZp", 0, 0, 0}, Bytes(length - 16, 0));
    StdoutCapture capture;
    Output output;
    ZipUtils::inflateTEZBuffer(zeros.data(), static_cast<ssize_t>(zeros.size()), &output.bytes);
    return zeros;
}

TEST(ZipUtils, ScrambledContainersXorTheFirst512WordsThenEvery64th) {
    // The first 512 words plus indices 512, 576 and on up to 512 + 512 * 64 make 1025 scrambled
    // words, and the two extra words take the last of them.
    constexpr size_t kWords = 512 + 512 * 64 + 2;
    // Three trailing bytes that form no whole word must stay unscrambled.
    const Bytes mask = scrambleMask(12 + kWords * 4 + 3);
    for (size_t index = 0; index < kWords; ++index) {
        // The test expects no key word to be zero, and the assertion checks that.
        const bool scrambled = index < 512 || (index - 512) % 64 == 0;
        ASSERT_EQ(wordAt(mask, index) != 0, scrambled) << "word " << index;
    }
    // The key stream has 1024 words; the 1025th scrambled word uses the first again.
    EXPECT_EQ(wordAt(mask, 512 + 512 * 64), wordAt(mask, 0));
    // The 1024th scrambled word, the last one before the key stream repeats.
    EXPECT_NE(wordAt(mask, 512 + 511 * 64), wordAt(mask, 0));
    EXPECT_TRUE(std::all_of(mask.end() - 3, mask.end(), [](unsigned char byte) { return byte == 0; }));
}

TEST(ZipUtils, UnwrapsAScrambledContainerInPlace) {
    const Bytes content = sampleText(200 * 1024);
    Bytes plain = plainContainer(content);
    const Bytes mask = scrambleMask(plain.size());
    Bytes scrambled = plain;
    // A p as the fourth letter marks the container as scrambled, and the XOR from byte 12
    // scrambles the stated length too.
    scrambled[3] = 'p';
    for (size_t index = 12; index < scrambled.size(); ++index) {
        scrambled[index] ^= mask[index];
    }
    ASSERT_NE(scrambled, plain);

    Output output;
    int length =
        ZipUtils::inflateTEZBuffer(scrambled.data(), static_cast<ssize_t>(scrambled.size()), &output.bytes);
    ASSERT_EQ(length, static_cast<int>(content.size()));
    EXPECT_EQ(output.contents(length), content);
    // Unwrapping leaves the caller's buffer descrambled in place, equal to the plain container
    // from byte 12 on.
    EXPECT_TRUE(std::equal(scrambled.begin() + 12, scrambled.end(), plain.begin() + 12));
}

}  // namespace
