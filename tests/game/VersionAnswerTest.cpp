/*
 * Feeds readVersionAnswer raw body bytes and checks that it accepts a small, shallow JSON object
 * and refuses anything else. A refusal leaves the version untouched and fills a problem text. The
 * table covers the byte limit, the 32-level nesting limit, brackets inside strings, broken JSON, a
 * non-object and an object with no version.
 */
#include "game/VersionAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies the characters without a terminating NUL, as a network body would arrive.
std::vector<char> bytes(const std::string& text) {
    return std::vector<char>(text.begin(), text.end());
}

// For example, nested(2, "[", "", "]") gives "[[]]".
std::string nested(int depth, const std::string& open, const std::string& inner, const std::string& close) {
    std::string text;
    for (int level = 0; level < depth; ++level) {
        text += open;
    }
    text += inner;
    for (int level = 0; level < depth; ++level) {
        text += close;
    }
    return text;
}

// The answer padded with a member of `size` bytes in all.
std::string paddedTo(size_t size) {
    const std::string start = R"({"version":3,"padding":")";
    const std::string end = "\"}";
    // Worked number: `start` is 24 bytes and `end` is 2, so paddedTo(65536) holds 65510 x's. Any
    // size under 26 would make the subtraction wrap.
    return start + std::string(size - start.size() - end.size(), 'x') + end;
}

struct AnswerCase {
    const char* name;
    std::string body;
    // -1 where the answer is refused.
    int version;
    // What the refusal says, in part.
    const char* problem;
};

TEST(VersionAnswer, OnlyASmallShallowJsonObjectIsRead) {
    // Worked numbers: each object level adds 6 bytes, so 50,000 levels make 300001 bytes and trip
    // the size check first. 10,000 levels make 60001 bytes, within the size, and trip the depth
    // check instead.
    const AnswerCase cases[] = {
        {"a plain answer", R"({"version":3})", 3, ""},
        {"50,000 nested objects, which overflowed the reader's stack", nested(50000, R"({"a":)", "1", "}"),
         -1, "300001 bytes, more than the 65536"},
        {"10,000 nested objects, within the size", nested(10000, R"({"a":)", "1", "}"), -1,
         "nested more than 32 deep"},
        {"10,000 nested arrays", nested(10000, "[", "", "]"), -1, "nested more than 32 deep"},
        {"32 levels, the most allowed", R"({"version":2,"deep":)" + nested(31, "[", "", "]") + "}", 2, ""},
        {"brackets inside strings do not nest",
         R"({"version":"2","text":")" + std::string(100, '{') + R"(\"[[[["})", 2, ""},
        {"64 KiB, the most allowed", paddedTo(kMaxVersionAnswerBytes), 3, ""},
        {"a byte more", paddedTo(kMaxVersionAnswerBytes + 1), -1, "65537 bytes, more than the 65536"},
        {"broken JSON", R"({"version":)", -1, "not JSON"},
        {"an array", "[3]", -1, "not a JSON object"},
        {"no version", R"({"versions":3})", 0, ""},
    };
    for (const AnswerCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Starting at -1 lets a refusal be seen as leaving the version unwritten.
        int version = -1;
        std::string problem;
        const bool read = readVersionAnswer(bytes(testCase.body), &version, &problem);
        EXPECT_EQ(read, testCase.version >= 0);
        EXPECT_EQ(version, testCase.version);
        // An empty expected problem is found in any text, so those cases check only the result and
        // the version.
        EXPECT_NE(problem.find(testCase.problem), std::string::npos) << problem;
    }
}

}  // namespace
