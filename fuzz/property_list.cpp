// Reads arbitrary bytes as a property-list file the way the engine does, as a
// map and as a vector. A map that was read must come back unchanged after it
// is written out and read again, but for strings cut at a zero character.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "input_file.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Value.h"

using tessera::FileUtils;
using tessera::Value;
using tessera::ValueMap;

namespace {

std::string inputPath;
std::string outputPath;

bool sameValue(const Value& left, const Value& right) {
    if (left.getType() != right.getType()) {
        return false;
    }
    switch (left.getType()) {
        case Value::Type::INTEGER:
            return left.asInt() == right.asInt();
        case Value::Type::DOUBLE:
            return left.asDouble() == right.asDouble() ||
                   (std::isnan(left.asDouble()) && std::isnan(right.asDouble()));
        case Value::Type::STRING:
            // No property list can be written with a zero character in a
            // string (XML cannot hold one): the text before it is kept.
            return std::strcmp(left.asString().c_str(), right.asString().c_str()) == 0;
        case Value::Type::VECTOR: {
            const auto& leftVector = left.asValueVector();
            const auto& rightVector = right.asValueVector();
            if (leftVector.size() != rightVector.size()) {
                return false;
            }
            for (size_t index = 0; index < leftVector.size(); ++index) {
                if (!sameValue(leftVector[index], rightVector[index])) {
                    return false;
                }
            }
            return true;
        }
        case Value::Type::MAP: {
            const auto& leftMap = left.asValueMap();
            const auto& rightMap = right.asValueMap();
            if (leftMap.size() != rightMap.size()) {
                return false;
            }
            for (const auto& [key, value] : leftMap) {
                auto other = rightMap.find(key);
                if (other == rightMap.end() || !sameValue(value, other->second)) {
                    return false;
                }
            }
            return true;
        }
        default:
            // Reading gives no other type.
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every written map is flushed to the disk; in memory that costs nothing.
    input_file::makeFolder();
    inputPath = input_file::pathOf("input.plist");
    outputPath = input_file::pathOf("output.plist");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    input_file::write(inputPath, data, size);
    FileUtils* fileUtils = FileUtils::getInstance();
    fileUtils->getValueVectorFromFile(inputPath);
    ValueMap map = fileUtils->getValueMapFromFile(inputPath);
    if (map.empty()) {
        return 0;
    }
    if (!fileUtils->writeToFile(map, outputPath)) {
        __builtin_trap();
    }
    ValueMap again = fileUtils->getValueMapFromFile(outputPath);
    if (!sameValue(Value(map), Value(again))) {
        __builtin_trap();
    }
    return 0;
}
