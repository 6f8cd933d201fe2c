/*
 * Drives base64Decode through complete groups, padding, skipped bytes, truncated input and early
 * ends. For each input it checks the returned length and the malloc'd buffer, which the caller
 * must free. It also checks that a group left with a single character fails, giving a length of 0
 * and a null output.
 */
#include "tessera/foundation/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(Base64, DecodesGroupsAndPaddingAndRefusesALoneCharacter) {
    struct Case {
        const char* encoded;
        int length;
        const char* decoded;
    };
    const Case cases[] = {
        {"QUJD", 3, "ABC"},          {"QUI=", 2, "AB"}, {"QQ==", 1, "A"}, {"", 0, ""},
        {"QU\r\nJ D", 3, "ABC"},  // bytes outside the alphabet are skipped
        {"QUJDQQ", 3, "ABC"},     // a partial group at the end is dropped
        {"QQ==QUJD", 1, "A"},     // the first "=" ends the input
        {"+/+/", 3, "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        unsigned char* out = nullptr;
        const std::string encoded = c.encoded;
        // The result is not NUL-terminated, so the returned length decides how many bytes are
        // compared.
        const int length = tessera::base64Decode(reinterpret_cast<const unsigned char*>(encoded.data()),
                                                 static_cast<unsigned int>(encoded.size()), &out);
        ASSERT_EQ(length, c.length);
        ASSERT_NE(out, nullptr);
        // Building the string from a length, not from a C string, keeps any zero bytes in the
        // decoded output comparable.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), static_cast<size_t>(length)), c.decoded);
        std::free(out);
    }

    // A single leftover character before the padding holds only 6 bits, which is not enough for a
    // byte, so decoding fails.
    for (const char* lone : {"Q=", "QUJDQ==="}) {
        SCOPED_TRACE(lone);
        // The output pointer is first set to a non-null value, so the null check after the call
        // proves the decoder clears it on failure.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        EXPECT_EQ(tessera::base64Decode(reinterpret_cast<const unsigned char*>(lone),
                                        static_cast<unsigned int>(std::string(lone).size()), &out),
                  0);
        EXPECT_EQ(out, nullptr);
    }
}

}  // namespace
