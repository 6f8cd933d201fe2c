#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace host {

// One object of a property list, as the engine and the settings store see
// it. Dates, data and identifiers read from a file have the kind Other; an
// Other object is left out when a property list is written. An unsigned
// integer above INT64_MAX reads as INT64_MAX; a string keeps all its bytes,
// zero bytes included.
struct PlistObject {
    enum class Kind { String, Boolean, Integer, Real, Dictionary, Array, Other };

    static PlistObject makeString(std::string value);
    static PlistObject makeBoolean(bool value);
    static PlistObject makeInteger(int64_t value);
    static PlistObject makeReal(double value);
    static PlistObject makeDictionary();
    static PlistObject makeArray();

    Kind kind = Kind::Other;
    std::string string;
    bool boolean = false;
    int64_t integer = 0;
    double real = 0.0;
    // A dictionary's entries, in the file's order.
    std::vector<std::pair<std::string, PlistObject>> entries;
    // An array's elements, in order.
    std::vector<PlistObject> elements;
};

enum class PlistFormat { Xml, Binary };

// Limits far above what a lookup dictionary or the settings hold, that keep
// the reading of a small hostile file quick and its recursion shallow.
// Containers nested deeper are refused.
constexpr int kMaxPlistDepth = 64;
// A binary property list may refer to one object many times; one that would
// expand into more objects than this is refused.
constexpr size_t kMaxPlistObjects = 20000;

// Reads an XML or a binary property list (libplist). False, with the reason
// in `problem`, when the bytes hold none or one beyond the limits above.
bool parsePlist(const unsigned char* bytes, size_t size, PlistObject& root, std::string& problem);

// The property list as a file's bytes in the given form.
std::string serializePlist(const PlistObject& root, PlistFormat format);

// Writes the property list to the absolute path atomically (AtomicFile.h).
// False, logged, on failure.
bool writePlistFile(const PlistObject& root, const std::string& path, PlistFormat format);

}  // namespace host
