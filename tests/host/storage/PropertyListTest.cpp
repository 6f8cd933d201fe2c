/*
 * Tests the property list reader and writer: serializePlist turns a PlistObject tree into XML or
 * binary bytes, parsePlist reads either form back, and writePlistFile puts a tree at a path.
 * describe flattens a tree into text, so two trees compare by kind, value and key order. Binary
 * inputs are also built by hand with binaryPlist, so the reader's limits on nesting, object count,
 * references, trailer and keys can be reached directly. Dates and data are read only as the Other
 * kind, which the writer drops.
 */
#include "host/storage/PropertyList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"

using host::PlistFormat;
using host::PlistObject;

namespace {

using Bytes = std::vector<unsigned char>;

// A one-line text of the object, kinds and values included, for comparisons
// with readable failures.
std::string describe(const PlistObject& object) {
    // Other breaks out of the switch and prints as other, and so does any kind the switch does not
    // name.
    switch (object.kind) {
        case PlistObject::Kind::String:
            return "'" + object.string + "'";
        case PlistObject::Kind::Boolean:
            return object.boolean ? "true" : "false";
        case PlistObject::Kind::Integer:
            return "int " + std::to_string(object.integer);
        case PlistObject::Kind::Real: {
            // %.17g prints enough digits to tell any two doubles apart, so a real that changes
            // even in its last bit on a round trip fails the comparison.
            char text[40];
            std::snprintf(text, sizeof text, "real %.17g", object.real);
            return text;
        }
        case PlistObject::Kind::Dictionary: {
            std::string text = "{";
            for (const auto& [key, value] : object.entries) {
                // Entries print in their stored order, so a reader that reorders keys fails even
                // when the contents match.
                text += key + ": " + describe(value) + ", ";
            }
            return text + "}";
        }
        case PlistObject::Kind::Array: {
            std::string text = "[";
            for (const PlistObject& element : object.elements) {
                text += describe(element) + ", ";
            }
            return text + "]";
        }
        case PlistObject::Kind::Other:
            break;
    }
    return "other";
}

// The string's size, not a terminator, bounds the read, so inputs may hold zero bytes.
bool parse(const std::string& bytes, PlistObject& root, std::string& problem) {
    return host::parsePlist(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), root,
                            problem);
}

// One tree holding every kind the writer supports: a string that needs XML escaping and has
// non-ASCII characters, an empty string, a negative integer, one wider than 32 bits, a third that
// needs all 17 digits, a real near the double limit, and empty containers nested inside.
PlistObject sampleDictionary() {
    PlistObject nested = PlistObject::makeDictionary();
    nested.entries.emplace_back("version", PlistObject::makeInteger(1));
    nested.entries.emplace_back("empty", PlistObject::makeDictionary());
    PlistObject list = PlistObject::makeArray();
    list.elements.push_back(PlistObject::makeString("first"));
    list.elements.push_back(PlistObject::makeReal(0.25));
    list.elements.push_back(PlistObject::makeArray());
    list.elements.push_back(PlistObject::makeBoolean(false));

    PlistObject root = PlistObject::makeDictionary();
    root.entries.emplace_back("text", PlistObject::makeString("<a & b> \"quoted\" \u3042\u3044 tab\tend"));
    root.entries.emplace_back("empty text", PlistObject::makeString(""));
    root.entries.emplace_back("yes", PlistObject::makeBoolean(true));
    root.entries.emplace_back("negative", PlistObject::makeInteger(-7));
    root.entries.emplace_back("wide", PlistObject::makeInteger(INT64_C(9000000000)));
    root.entries.emplace_back("third", PlistObject::makeReal(1.0 / 3.0));
    root.entries.emplace_back("huge", PlistObject::makeReal(-1e300));
    root.entries.emplace_back("metadata", nested);
    root.entries.emplace_back("list", list);
    return root;
}

TEST(PropertyList, RoundTripsEveryKindInBothForms) {
    const PlistObject original = sampleDictionary();
    for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        SCOPED_TRACE(format == PlistFormat::Xml ? "XML" : "binary");
        std::string bytes = host::serializePlist(original, format);
        ASSERT_FALSE(bytes.empty());
        // rfind at position 0 checks that the bytes begin with the header of their format.
        EXPECT_EQ(bytes.rfind(format == PlistFormat::Xml ? "<?xml" : "bplist00", 0), 0u);
        PlistObject read;
        std::string problem;
        ASSERT_TRUE(parse(bytes, read, problem)) << problem;
        EXPECT_EQ(describe(read), describe(original));
    }
}

TEST(PropertyList, DatesAndDataAreReadAsOtherAndOtherIsNeverWritten) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>when</key><date>2014-03-01T09:30:00Z</date>"
        "<key>blob</key><data>AAEC</data>"
        "<key>kept</key><string>x</string>"
        "</dict></plist>";
    PlistObject read;
    std::string problem;
    ASSERT_TRUE(parse(xml, read, problem)) << problem;
    // The date and the data become Other but keep their keys and their places among the entries.
    EXPECT_EQ(describe(read), "{when: other, blob: other, kept: 'x', }");

    PlistObject written;
    ASSERT_TRUE(parse(host::serializePlist(read, PlistFormat::Xml), written, problem)) << problem;
    // Writing leaves out the Other entries instead of failing, so only kept survives the second
    // round.
    EXPECT_EQ(describe(written), "{kept: 'x', }");
}

// Builds depth arrays nested inside one another, each holding a string before its inner array; a
// depth of 1 is a single array holding one string.
std::string nestedArrays(int depth, PlistFormat format) {
    if (format == PlistFormat::Xml) {
        std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        for (int level = 0; level < depth; ++level) {
            xml += "<array><string>x</string>";
        }
        for (int level = 0; level < depth; ++level) {
            xml += "</array>";
        }
        return xml + "</plist>";
    }
    PlistObject innermost = PlistObject::makeArray();
    innermost.elements.push_back(PlistObject::makeString("x"));
    // The loop starts at 1 because the innermost array already counts as a level; moving avoids
    // copying the tree built so far at each step.
    for (int level = 1; level < depth; ++level) {
        PlistObject outer = PlistObject::makeArray();
        outer.elements.push_back(PlistObject::makeString("x"));
        outer.elements.push_back(std::move(innermost));
        innermost = std::move(outer);
    }
    return host::serializePlist(innermost, format);
}

TEST(PropertyList, NestingIsAcceptedUpToTheLimitInBothForms) {
    for (PlistFormat format : {PlistFormat::Xml, PlistFormat::Binary}) {
        SCOPED_TRACE(format == PlistFormat::Xml ? "XML" : "binary");
        PlistObject read;
        std::string problem;
        EXPECT_TRUE(parse(nestedArrays(host::kMaxPlistDepth, format), read, problem)) << problem;
        // One level past kMaxPlistDepth must be refused in both forms, with a message that names
        // the limit.
        EXPECT_FALSE(parse(nestedArrays(host::kMaxPlistDepth + 1, format), read, problem));
        EXPECT_NE(problem.find("nested more than " + std::to_string(host::kMaxPlistDepth) + " deep"),
                  std::string::npos)
            << problem;
    }
}

// A binary property list of the given objects with one-byte references and
// two-byte offsets, the first object on top.
std::string binaryPlist(const std::vector<Bytes>& objects) {
    std::string bytes = "bplist00";
    std::vector<size_t> offsets;
    for (const Bytes& object : objects) {
        // Each offset is taken before its object is appended, so table entry i points at the first
        // byte of object i.
        offsets.push_back(bytes.size());
        bytes.append(object.begin(), object.end());
    }
    // Offsets are written big-endian in two bytes, so the whole body must stay under 65536 bytes
    // for them to be right.
    size_t offsetTable = bytes.size();
    for (size_t offset : offsets) {
        bytes += static_cast<char>(offset >> 8);
        bytes += static_cast<char>(offset & 0xFF);
    }
    // In the 32-byte trailer, byte 6 is the offset size (2) and byte 7 the reference size (1).
    // Byte 15 holds the low byte of the object count. The top-object field, bytes 16 to 23, stays
    // zero, so the first object is on top. Bytes 30 and 31 give where the offset table starts.
    std::string trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(objects.size());
    trailer[30] = static_cast<char>(offsetTable >> 8);
    trailer[31] = static_cast<char>(offsetTable & 0xFF);
    return bytes + trailer;
}

// Each array refers twice to the next: a few bytes that libplist would
// expand into 2^levels copies.
std::string doublingArrays(int levels) {
    std::vector<Bytes> objects;
    // levels arrays plus one final object make levels + 1 objects, and each index must fit in a
    // one-byte reference.
    for (int level = 0; level < levels; ++level) {
        auto next = static_cast<unsigned char>(level + 1);
        objects.push_back({0xA2, next, next});
    }
    objects.push_back({0x51, 'x'});
    return binaryPlist(objects);
}

TEST(PropertyList, SharedObjectsAreAcceptedUntilTheyExpandBeyondTheLimit) {
    PlistObject read;
    std::string problem;
    // Ten levels reach 2^10 = 1024 strings when expanded, which must stay within the reader's
    // limit for this case to pass.
    ASSERT_TRUE(parse(doublingArrays(10), read, problem)) << problem;
    // The top object is read as the first array, with its two references as its elements.
    EXPECT_EQ(read.elements.size(), 2u);

    // Refused from its shape, before anything is expanded: expanding 2^40
    // objects would never end.
    EXPECT_FALSE(parse(doublingArrays(40), read, problem));
    EXPECT_NE(problem.find("more than " + std::to_string(host::kMaxPlistObjects) + " objects"),
              std::string::npos)
        << problem;
}

// Wraps a body in the XML declaration and the plist element.
std::string xmlPlist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

// As other writers make them: unsigned integers beyond the signed range (a
// 16-byte integer in the binary form), and strings holding a zero character,
// which libplist alone cuts there.
TEST(PropertyList, UnsignedExtremesAndStringsWithAZeroAreReadWhole) {
    using namespace std::string_literals;
    // Both are 16-byte integers; the case names give their values, 2^64 - 1 and 2^63.
    const Bytes all16 = {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    const Bytes twoTo63 = {0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::string bytes;
        std::string read;
    };
    // Values at or above 2^63 are clamped to INT64_MAX in both forms, while -1 and -2^63 are read
    // exactly. The expected texts that hold a zero use the s suffix, since a plain literal would
    // end at the zero.
    const Case cases[] = {
        {"2^64 - 1", xmlPlist("<integer>18446744073709551615</integer>"), "int 9223372036854775807"},
        {"2^63", xmlPlist("<integer>9223372036854775808</integer>"), "int 9223372036854775807"},
        {"2^63 - 1", xmlPlist("<integer>9223372036854775807</integer>"), "int 9223372036854775807"},
        {"-1", xmlPlist("<integer>-1</integer>"), "int -1"},
        {"-2^63", xmlPlist("<integer>-9223372036854775808</integer>"), "int -9223372036854775808"},
        {"binary 2^64 - 1", binaryPlist({all16}), "int 9223372036854775807"},
        {"binary 2^63", binaryPlist({twoTo63}), "int 9223372036854775807"},
        {"binary -1", binaryPlist({{0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}), "int -1"},
        {"a string with a zero", binaryPlist({{0x53, 'a', 0, 'b'}}), "'a\0b'"s},
        {"a wide string with a zero", binaryPlist({{0x63, 0, 'a', 0, 0, 0x30, 0x42}}), "'a\0\u3042'"s},
        {"strings with a zero inside containers",
         binaryPlist({{0xA2, 1, 2}, {0x53, 'x', 0, 'y'}, {0xD1, 3, 4}, {0x51, 'k'}, {0x53, 'p', 0, 'q'}}),
         "['x\0y', {k: 'p\0q', }, ]"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlistObject read;
        std::string problem;
        ASSERT_TRUE(parse(c.bytes, read, problem)) << problem;
        EXPECT_EQ(describe(read), c.read);
    }
}

TEST(PropertyList, DamagedInputIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Cutting a real binary file in half loses its trailer, which sits at the end, so the reader
    // reports a broken trailer.
    std::string truncated = host::serializePlist(sampleDictionary(), PlistFormat::Binary);
    truncated.resize(truncated.size() / 2);
    // The byte 9 from the end is the last byte of the top-object field, so the top index becomes 5
    // when there is only one object.
    std::string wrongTop = binaryPlist({{0x51, 'x'}});
    wrongTop[wrongTop.size() - 9] = 5;
    // A key that holds a zero character is refused, even though strings holding one are accepted
    // as values.
    const Case cases[] = {
        {"no bytes", "", "no bytes"},
        {"plain text", "settings: on", "not a property list"},
        {"unfinished XML", "<?xml version=\"1.0\"?><plist><dict><key>a</key>", "not a property list"},
        {"binary header only", "bplist00", "too short"},
        {"truncated binary", truncated, "broken trailer"},
        {"top object out of range", wrongTop, "broken trailer"},
        {"self-reference", binaryPlist({{0xA1, 0}}), "circular"},
        {"reference out of range", binaryPlist({{0xA1, 7}, {0x51, 'x'}}), "broken or circular"},
        {"references past the end", binaryPlist({{0xAF, 0x10, 200, 1}, {0x51, 'x'}}), "outside the file"},
        {"key with a zero", binaryPlist({{0xD1, 1, 2}, {0x53, 'a', 0, 'b'}, {0x51, 'x'}}), "broken key"},
        {"wide key with a zero", binaryPlist({{0xD1, 1, 2}, {0x62, 0, 'a', 0, 0}, {0x51, 'x'}}),
         "broken key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlistObject read;
        std::string problem;
        EXPECT_FALSE(parse(c.bytes, read, problem));
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        // After any refusal the root is left as Other, so a half-read tree never reaches the
        // caller.
        EXPECT_EQ(read.kind, PlistObject::Kind::Other);
    }
}

class PropertyListFile : public testing_support::StorageSandbox {};

TEST_F(PropertyListFile, IsWrittenWholeAndCanBeReadBack) {
    // None of the folders on this path exist yet, so writePlistFile must make them.
    const std::string path = root() + "/made/on/demand/list.plist";
    ASSERT_TRUE(host::writePlistFile(sampleDictionary(), path, PlistFormat::Binary));
    PlistObject read;
    std::string problem;
    ASSERT_TRUE(parse(readFile(path), read, problem)) << problem;
    EXPECT_EQ(describe(read), describe(sampleDictionary()));
}

TEST_F(PropertyListFile, AWriteThatCannotHappenIsReportedAndLeavesNoTrace) {
    writeFile(root() + "/plain", "a file, not a folder");
    struct Case {
        const char* name;
        std::string path;
    };
    // A relative path, a path under a regular file, and a path naming a folder must each be
    // refused with a logged message.
    const Case cases[] = {
        {"relative path", "list.plist"},
        {"under a file", root() + "/plain/list.plist"},
        {"a folder", root() + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StdoutCapture capture;
        EXPECT_FALSE(host::writePlistFile(sampleDictionary(), c.path, PlistFormat::Xml));
        std::string logged = capture.finish();
        EXPECT_NE(logged.find("tessera: cannot "), std::string::npos) << logged;
    }
    // The file that blocked the second case is left as it was.
    EXPECT_EQ(readFile(root() + "/plain"), "a file, not a folder");
}

}  // namespace
