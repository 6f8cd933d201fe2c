/*
 * Pins the version number conversions to what the C library would give. wholeNumberAsPrinted must
 * match printing a double with "%f" and reading back its leading integer, clamped to int and 0 for
 * inf or NaN. leadingWholeNumber must match atoi-style parsing clamped to int. versionNumber must
 * read each JSON value by its text form.
 */
#include "game/VersionNumber.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// What reading the "%f" text with atoi gives, where it is defined.
int printedThenRead(double number) {
    // Large enough for "%f" of the largest double, which prints over 300 digits before its six
    // decimals.
    char text[512];
    std::snprintf(text, sizeof text, "%f", number);
    errno = 0;
    // Base 10 stops at the decimal point, so "2.999999" reads as 2.
    const long value = std::strtol(text, nullptr, 10);
    // These checks keep the reference to cases where atoi's result would be defined.
    EXPECT_EQ(errno, 0) << text;
    EXPECT_GE(value, INT_MIN) << text;
    EXPECT_LE(value, INT_MAX) << text;
    return static_cast<int>(value);
}

TEST(VersionNumber, ANumberReadsAsItsSixDecimalTextWould) {
    std::vector<double> numbers = {0.0,
                                   -0.0,
                                   1.0,
                                   2.0,
                                   3.0,
                                   -1.0,
                                   2.5,
                                   -2.5,
                                   0.00005,
                                   -0.4,
                                   0.9999994,
                                   0.9999995,
                                   0.9999996,
                                   2.9999994,
                                   2.9999996,
                                   -0.9999996,
                                   1e9 + 0.5,
                                   123456.9999996,
                                   2147483646.9999996,
                                   2147483647.0,
                                   -2147483648.0,
                                   -2147483647.9999996};
    // Around the point where the sixth decimal carries into the whole part,
    // one step of a double at a time.
    for (double whole : {0.0, 1.0, 2.0, 1000.0, 65535.0}) {
        // "%f" rounds to six decimals, so 0.9999994 prints "0.999999" and reads 0, while 0.9999996
        // prints "1.000000" and reads 1. Six steps from just below each boundary, in both signs,
        // cover both sides of it.
        double number = std::nextafter(whole + 0.9999995, 0.0);
        for (int step = 0; step < 6; ++step) {
            numbers.push_back(number);
            numbers.push_back(-number);
            number = std::nextafter(number, 2e9);
        }
    }
    for (double number : numbers) {
        char exact[64];
        // The hexadecimal form names the exact double in a failure trace.
        std::snprintf(exact, sizeof exact, "%a", number);
        SCOPED_TRACE(exact);
        EXPECT_EQ(wholeNumberAsPrinted(number), printedThenRead(number));
    }
}

TEST(VersionNumber, NumbersBeyondAnIntAreHeldAtItsEnds) {
    struct Case {
        double number;
        int expected;
    };
    // Values past either end of an int are clamped to that end, while inf and NaN print as words
    // with no digits and read as 0.
    const Case cases[] = {
        {2147483647.9999996, INT_MAX},
        {2147483648.0, INT_MAX},
        {1e300, INT_MAX},
        {std::numeric_limits<double>::max(), INT_MAX},
        {-2147483648.9999, INT_MIN},
        {-2147483649.0, INT_MIN},
        {-1e300, INT_MIN},
        {std::numeric_limits<double>::lowest(), INT_MIN},
        // Printed as words, without digits.
        {std::numeric_limits<double>::infinity(), 0},
        {-std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {-std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(wholeNumberAsPrinted(testCase.number), testCase.expected) << testCase.number;
    }
}

TEST(VersionNumber, TextReadsAsAtoiReadsIt) {
    struct Case {
        const char* text;
        int expected;
    };
    // Leading C whitespace and one sign are skipped, and digits are read up to the first
    // non-digit. Bytes outside the C whitespace set stop the read, so they give 0.
    const Case cases[] = {
        {"3", 3},
        {"12abc", 12},
        {" \t\n\v\f\r7", 7},
        {"+4", 4},
        {"-4", -4},
        {"007", 7},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {" - 3", 0},
        {"\xc2\xa0"
         "3",
         0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999999999", INT_MIN},
    };
    for (const Case& testCase : cases) {
        EXPECT_EQ(leadingWholeNumber(testCase.text), testCase.expected) << '"' << testCase.text << '"';
    }
    // A hundred thousand nines still clamp to INT_MAX without overflow.
    EXPECT_EQ(leadingWholeNumber(std::string(100000, '9')), INT_MAX);
    // The string holds three bytes with a NUL in the middle; reading stops at the NUL and gives 5.
    EXPECT_EQ(leadingWholeNumber(std::string("5\0"
                                             "9",
                                             3)),
              5);
}

TEST(VersionNumber, EachKindOfJsonValueReadsByItsTextForm) {
    struct Case {
        const char* json;
        int expected;
    };
    // Numbers go through their printed form, so 2.9999999 prints "3.000000" and reads 3. Strings
    // read their leading digits. Booleans, null, arrays and objects read 0.
    const Case cases[] = {
        {"3", 3},      {"2.9999999", 3}, {"\"3\"", 3},       {"\"3.9\"", 3},
        {"\"v3\"", 0}, {"-7", -7},       {"1e300", INT_MAX}, {"true", 0},
        {"false", 0},  {"null", 0},      {"[3]", 0},         {"{\"version\":3}", 0},
    };
    for (const Case& testCase : cases) {
        picojson::value value;
        // picojson::parse returns an empty error text on success.
        ASSERT_EQ(picojson::parse(value, std::string(testCase.json)), "") << testCase.json;
        EXPECT_EQ(versionNumber(value), testCase.expected) << testCase.json;
    }
}

}  // namespace
