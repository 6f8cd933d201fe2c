/*
 * Checks that format follows printf conversions and cuts its output to 102399 bytes, so 200000
 * bytes of text come back as their first 102399 while text of exactly that length comes back
 * whole; toString writes ints in decimal.
 */
#include "tessera/foundation/StringUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StringUtils, FormatsLikePrintf) {
    EXPECT_EQ(tessera::StringUtils::format("%d-%s", 7, "x"), "7-x");
    EXPECT_EQ(tessera::StringUtils::format("%.2f|%5s|%%", 1.5, "ab"), "1.50|   ab|%");
    EXPECT_EQ(tessera::StringUtils::format("%s", ""), "");
}

TEST(StringUtils, FormatCutsTextAt102399Bytes) {
    const std::string longText(200000, 'z');
    EXPECT_EQ(tessera::StringUtils::format("%s", longText.c_str()), std::string(102399, 'z'));
    const std::string fitting(102399, 'y');
    EXPECT_EQ(tessera::StringUtils::format("%s", fitting.c_str()), fitting);
}

TEST(StringUtils, ToStringWritesDecimalText) {
    EXPECT_EQ(tessera::StringUtils::toString<int>(42), "42");
    EXPECT_EQ(tessera::StringUtils::toString<int>(-7), "-7");
}

}  // namespace
