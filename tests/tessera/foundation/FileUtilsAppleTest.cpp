/*
 * Exercises the Apple-platform FileUtils inside a sandboxed storage layout. It covers existence
 * checks for relative and absolute names, the writable path, reading property lists in XML and
 * binary form into the engine's Value types, writing maps back, and the lines logged on failure.
 * Property lists are produced with the host PlistObject writer or written as raw text. They are
 * then read through getValueMapFromFile or getValueVectorFromFile and compared through typed,
 * which renders a Value as one line with its types. The singleton is destroyed in both SetUp and
 * TearDown, so no search state or cached path passes from one test to the next.
 */
#include "tessera/foundation/FileUtilsApple.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/PropertyList.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"

using host::PlistObject;
using tessera::FileUtils;
using tessera::Value;
using tessera::ValueMap;
using tessera::ValueMapIntKey;
using tessera::ValueVector;
using testing_support::StdoutCapture;

namespace {

// A one-line text of the value with its type; map entries sorted by key.
std::string typed(const Value& value) {
    // Integers and doubles carry their type in the text, so a boolean read back as an int, or a
    // float read back as a double, is visible in the expected string.
    switch (value.getType()) {
        case Value::Type::INTEGER:
            return "int " + std::to_string(value.asInt());
        case Value::Type::DOUBLE: {
            char text[40];
            // %.17g prints enough digits to round-trip a double. 0.1 therefore shows as
            // 0.10000000000000001, and any change in the stored bits changes the text.
            std::snprintf(text, sizeof text, "double %.17g", value.asDouble());
            return text;
        }
        case Value::Type::STRING:
            return "'" + value.asString() + "'";
        case Value::Type::VECTOR: {
            // Every element, the last included, is followed by ", ". A one-element list reads
            // "[int 1, ]" and an empty one reads "[]".
            std::string text = "[";
            for (const Value& element : value.asValueVector()) {
                text += typed(element) + ", ";
            }
            return text + "]";
        }
        case Value::Type::MAP: {
            std::vector<std::string> entries;
            for (const auto& [key, entry] : value.asValueMap()) {
                entries.push_back(key + ": " + typed(entry));
            }
            // Sorting makes the text independent of the map's iteration order, so it can be
            // compared against a fixed string.
            std::sort(entries.begin(), entries.end());
            std::string text = "{";
            for (const std::string& entry : entries) {
                text += entry + ", ";
            }
            return text + "}";
        }
        default:
            // Any other type prints its numeric tag, so a mismatch names the unexpected kind in
            // the failure message.
            return "unexpected type " + std::to_string(static_cast<int>(value.getType()));
    }
}

class FileUtilsAppleTest : public testing_support::StorageSandbox {
protected:
    void SetUp() override {
        StorageSandbox::SetUp();
        // The old instance is destroyed before getInstance, so every test works with a new object
        // and not one left over from an earlier test.
        FileUtils::destroyInstance();
        fileUtils = FileUtils::getInstance();
    }

    void TearDown() override {
        FileUtils::destroyInstance();
        StorageSandbox::TearDown();
    }

    FileUtils* fileUtils = nullptr;
};

TEST_F(FileUtilsAppleTest, IsTheInstanceOfTheProcess) {
    // The dynamic_cast shows that getInstance builds the Apple subclass and not a plain FileUtils.
    EXPECT_NE(dynamic_cast<tessera::FileUtilsApple*>(fileUtils), nullptr);
    EXPECT_EQ(FileUtils::getInstance(), fileUtils);
}

TEST_F(FileUtilsAppleTest, RelativeNamesExistInTheResourceFolderAndAbsoluteOnesOnDisk) {
    writeFile(resourceFolder() + "/attack.png", "a");
    writeFile(resourceFolder() + "/fonts/digits.png", "d");
    writeFile(root() + "/elsewhere/file.txt", "e");
    struct Case {
        std::string path;
        bool exists;
    };
    // An empty name never exists. A relative name counts only at its exact place under the
    // resource folder, so digits.png is not found without its fonts/ prefix. A folder counts as
    // existing. Absolute paths, the filesystem root included, are checked on disk as given.
    const Case cases[] = {
        {"", false},
        {"attack.png", true},
        {"digits.png", false},
        {"fonts/digits.png", true},
        {"fonts/attack.png", false},
        {"fonts", true},
        {root() + "/elsewhere/file.txt", true},
        {root() + "/elsewhere/other.txt", false},
        {"/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(fileUtils->isFileExist(c.path), c.exists);
    }
}

TEST_F(FileUtilsAppleTest, TheWritablePathIsTheDocumentsFolder) {
    // The writable path carries a trailing slash after the documents folder, and that folder is
    // expected to be a directory.
    EXPECT_EQ(fileUtils->getWritablePath(), documentsFolder() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(documentsFolder()));
}

// An array holding a string and false. The false is expected back as int 0.
PlistObject sampleList() {
    PlistObject list = PlistObject::makeArray();
    list.elements.push_back(PlistObject::makeString("first"));
    list.elements.push_back(PlistObject::makeBoolean(false));
    return list;
}

// Covers a non-ASCII string with XML-special characters, both booleans, integers inside and
// outside int's range, a real, a nested dictionary and an array.
PlistObject sampleDictionary() {
    PlistObject nested = PlistObject::makeDictionary();
    nested.entries.emplace_back("version", PlistObject::makeInteger(1));
    PlistObject root = PlistObject::makeDictionary();
    root.entries.emplace_back("text", PlistObject::makeString("\u3042 & <b>"));
    root.entries.emplace_back("yes", PlistObject::makeBoolean(true));
    root.entries.emplace_back("no", PlistObject::makeBoolean(false));
    root.entries.emplace_back("count", PlistObject::makeInteger(-12));
    root.entries.emplace_back("wide", PlistObject::makeInteger(INT64_C(5000000000)));
    root.entries.emplace_back("narrow", PlistObject::makeInteger(INT64_C(-5000000000)));
    root.entries.emplace_back("ratio", PlistObject::makeReal(0.1));
    root.entries.emplace_back("metadata", nested);
    root.entries.emplace_back("list", sampleList());
    return root;
}

// Booleans come back as int 1 and int 0, and integers outside int are clamped: 5000000000 becomes
// 2147483647 and -5000000000 becomes -2147483648.
const char* const kSampleTyped =
    "{count: int -12, list: ['first', int 0, ], metadata: {version: int 1, }, narrow: int -2147483648, "
    "no: int 0, ratio: double 0.10000000000000001, text: '\u3042 & <b>', wide: int 2147483647, yes: int 1, }";

TEST_F(FileUtilsAppleTest, PropertyListsAreReadWithTheEnginesTypesInBothForms) {
    // Both formats write to the same two names, each overwriting the last, so the same expected
    // text must hold for XML and binary alike.
    for (host::PlistFormat format : {host::PlistFormat::Xml, host::PlistFormat::Binary}) {
        SCOPED_TRACE(format == host::PlistFormat::Xml ? "XML" : "binary");
        ASSERT_TRUE(host::writePlistFile(sampleDictionary(), resourceFolder() + "/sample.plist", format));
        ASSERT_TRUE(host::writePlistFile(sampleList(), resourceFolder() + "/list.plist", format));
        EXPECT_EQ(typed(Value(fileUtils->getValueMapFromFile("sample.plist"))), kSampleTyped);
        EXPECT_EQ(typed(Value(fileUtils->getValueVectorFromFile("list.plist"))), "['first', int 0, ]");
        // Each asks for its own kind of top object.
        EXPECT_TRUE(fileUtils->getValueMapFromFile("list.plist").empty());
        EXPECT_TRUE(fileUtils->getValueVectorFromFile("sample.plist").empty());
    }
}

// 2^63 and 2^64 - 1 used to come back as INT_MIN and -1.
TEST_F(FileUtilsAppleTest, UnsignedExtremesAreHeldAtTheIntsEndAndAStringKeepsItsZeroBytes) {
    // 18446744073709551615 and 9223372036854775808 do not fit a signed 64-bit integer. Both are
    // expected at int's maximum, while -1 stays -1.
    writeFile(resourceFolder() + "/extremes.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>top</key><integer>18446744073709551615</integer>"
              "<key>half</key><integer>9223372036854775808</integer>"
              "<key>minus</key><integer>-1</integer></dict></plist>");
    // A dictionary of "s" to the string "a", zero, "b" in the binary form.
    const std::string withZero(
        "bplist00\xd1\x01\x02\x51s\x53\x61\x00\x62\x08\x0b\x0d"
        "\x00\x00\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x03"
        "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x11",
        52);
    // The explicit length of 52 keeps the embedded zero bytes that constructing the string from a
    // C string would stop at.
    writeFile(resourceFolder() + "/zero.plist", withZero);

    EXPECT_EQ(typed(Value(fileUtils->getValueMapFromFile("extremes.plist"))),
              "{half: int 2147483647, minus: int -1, top: int 2147483647, }");
    const ValueMap zero = fileUtils->getValueMapFromFile("zero.plist");
    ASSERT_EQ(zero.count("s"), 1u);
    // The explicit length of 3 keeps the zero inside "a\0b", so the check fails if reading cut the
    // string short.
    EXPECT_EQ(zero.at("s").asString(), std::string("a\0b", 3));
}

TEST_F(FileUtilsAppleTest, DatesAndDataAreLeftOutWhenRead) {
    writeFile(resourceFolder() + "/dated.plist",
              "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
              "<key>when</key><date>2014-03-01T09:30:00Z</date><key>blob</key><data>AAEC</data>"
              "<key>list</key><array><date>2014-03-01T09:30:00Z</date><real>2.5</real></array>"
              "</dict></plist>");
    // Dates and data are dropped both as dictionary entries and as array elements. Only the real
    // 2.5 remains, and the list key survives.
    EXPECT_EQ(typed(Value(fileUtils->getValueMapFromFile("dated.plist"))), "{list: [double 2.5, ], }");
}

TEST_F(FileUtilsAppleTest, AWrittenMapComesBackTypedAsThePlatformReadsIt) {
    // The expected text lacks "byte" and "none", and the list keeps only 1 and "two". So unsigned
    // char values, null Values and the int-keyed map are all left out of what is read back.
    ValueVector list{Value(1), Value(static_cast<unsigned char>(7)), Value("two"), Value()};
    ValueMap nested{{"inner", Value(2.5f)}};
    ValueMap map{
        {"boolean", Value(true)},  {"integer", Value(-3)},
        {"float", Value(0.5f)},    {"double", Value(0.1)},
        {"string", Value("text")}, {"list", Value(list)},
        {"map", Value(nested)},    {"byte", Value(static_cast<unsigned char>(9))},
        {"none", Value()},         {"int keys", Value(ValueMapIntKey{{1, Value(1)}})},
    };
    const std::string path = documentsFolder() + "/saved.plist";
    ASSERT_TRUE(fileUtils->writeToFile(map, path));
    // rfind from position 0 succeeds only at the very start, so this checks that the file begins
    // with the XML header.
    EXPECT_EQ(readFile(path).rfind("<?xml", 0), 0u);
    // The floats 0.5 and 2.5 come back as doubles, and true comes back as int 1.
    EXPECT_EQ(typed(Value(fileUtils->getValueMapFromFile(path))),
              "{boolean: int 1, double: double 0.10000000000000001, float: double 0.5, integer: int -3, "
              "list: [int 1, 'two', ], map: {inner: double 2.5, }, string: 'text', }");
}

TEST_F(FileUtilsAppleTest, AFailedWriteAnswersFalseAndIsLogged) {
    // A regular file named plain stands where a folder is needed, so plain/saved.plist cannot be
    // created. The bare relative name saved.plist is refused as well.
    writeFile(root() + "/plain", "x");
    ValueMap map{{"sound", Value(true)}};
    for (const std::string& path : {root() + "/plain/saved.plist", std::string("saved.plist")}) {
        SCOPED_TRACE(path);
        StdoutCapture capture;
        EXPECT_FALSE(fileUtils->writeToFile(map, path));
        EXPECT_NE(capture.finish().find("tessera: cannot "), std::string::npos);
    }
    // The relative attempt must not leave a saved.plist behind.
    EXPECT_FALSE(exists("saved.plist"));
}

TEST_F(FileUtilsAppleTest, AMissingOrDamagedPropertyListGivesEmptyResultsAndOneLine) {
    // The dictionary is cut off after its first key, so the file cannot be parsed as a property
    // list.
    writeFile(resourceFolder() + "/damaged.plist", "<?xml version=\"1.0\"?><plist><dict><key>a</key>");
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"missing.plist",
         "tessera: FileUtils: cannot load \"missing.plist\": no such file among the resources\n"},
        {"damaged.plist", "as a property list: not a property list\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StdoutCapture capture;
            EXPECT_TRUE(fileUtils->getValueMapFromFile(c.name).empty());
            std::string logged = capture.finish();
            // Exactly one newline means the failure is reported once per call.
            EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
            EXPECT_NE(logged.find(c.line), std::string::npos) << logged;
        }
        {
            StdoutCapture capture;
            // The vector reader logs the same reason for each case, and only its presence is
            // checked.
            EXPECT_TRUE(fileUtils->getValueVectorFromFile(c.name).empty());
            EXPECT_NE(capture.finish().find(c.line), std::string::npos);
        }
    }
}

}  // namespace
