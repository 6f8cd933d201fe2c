/*
 * Implements the platform half of FileUtils on top of the host storage and property-list
 * functions. Reading a property list goes getDataFromFile, then host::parsePlist, then a recursive
 * conversion into Value, ValueMap and ValueVector. Writing converts the other way and hands the
 * tree to host::writePlistFile. Lookups split a name into directory and file and ask the host for
 * a resource, or check the file system directly for absolute paths. getInstance builds the single
 * instance on first call.
 */
#include "tessera/foundation/FileUtilsApple.h"

#include <climits>

#include "host/storage/Folders.h"
#include "host/storage/PropertyList.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

using host::PlistObject;

// Property-list integers arrive as 64-bit while the engine's INTEGER holds an int, so out-of-range
// values saturate: 3000000000 reads as 2147483647 and -3000000000 as -2147483648.
int clampToInt(int64_t integer) {
    if (integer > INT_MAX) {
        return INT_MAX;
    }
    if (integer < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(integer);
}

// Declared ahead because valueFromObject and the two container converters call one another for
// nested dictionaries and arrays.
bool valueFromObject(PlistObject& object, Value& value);

// The containers are built in place, each object's contents moved into its
// value: a copy at every level would cost a deep list the square of its size.
ValueMap mapFromDictionary(PlistObject& dictionary) {
    ValueMap map;
    // Entries that convert to nothing are skipped, so the key is absent rather than present with
    // an empty value. A key that appears twice keeps the later entry, since each assignment
    // overwrites the earlier one.
    for (auto& [key, entry] : dictionary.entries) {
        Value converted;
        if (valueFromObject(entry, converted)) {
            map[key] = std::move(converted);
        }
    }
    return map;
}

ValueVector vectorFromArray(PlistObject& array) {
    ValueVector vector;
    // Reserves room for every element, but skipped elements leave the vector shorter and shift the
    // later indices: [1, date, 3] reads as [1, 3].
    vector.reserve(array.elements.size());
    for (PlistObject& element : array.elements) {
        Value converted;
        if (valueFromObject(element, converted)) {
            vector.push_back(std::move(converted));
        }
    }
    return vector;
}

// False for an object that is left out. Takes the object's contents.
bool valueFromObject(PlistObject& object, Value& value) {
    switch (object.kind) {
        case PlistObject::Kind::String:
            // The string is moved out of the object, so the object must not be read again after
            // conversion.
            value = Value(std::move(object.string));
            return true;
        case PlistObject::Kind::Boolean:
            // Booleans become the integers 1 or 0, so a map read and written back stores them as
            // integers, not booleans.
            value = Value(object.boolean ? 1 : 0);
            return true;
        case PlistObject::Kind::Integer:
            value = Value(clampToInt(object.integer));
            return true;
        case PlistObject::Kind::Real:
            value = Value(object.real);
            return true;
        case PlistObject::Kind::Dictionary:
            value = Value(mapFromDictionary(object));
            return true;
        case PlistObject::Kind::Array:
            value = Value(vectorFromArray(object));
            return true;
        case PlistObject::Kind::Other:
            break;
    }
    return false;
}

// Declared ahead for the recursion between objectFromValue and dictionaryFromMap.
PlistObject objectFromValue(const Value& value);

PlistObject dictionaryFromMap(const ValueMap& map) {
    PlistObject dictionary = PlistObject::makeDictionary();
    for (const auto& [key, entry] : map) {
        // Every key gets an entry, including one whose value converts to an object of the kind
        // Other.
        dictionary.entries.emplace_back(key, objectFromValue(entry));
    }
    return dictionary;
}

// An object of the kind Other for a value that is left out.
PlistObject objectFromValue(const Value& value) {
    switch (value.getType()) {
        case Value::Type::STRING:
            return PlistObject::makeString(value.asString());
        case Value::Type::BOOLEAN:
            return PlistObject::makeBoolean(value.asBool());
        case Value::Type::INTEGER:
            return PlistObject::makeInteger(value.asInt());
        case Value::Type::FLOAT:
            return PlistObject::makeReal(value.asFloat());
        case Value::Type::DOUBLE:
            return PlistObject::makeReal(value.asDouble());
        case Value::Type::MAP:
            return dictionaryFromMap(value.asValueMap());
        case Value::Type::VECTOR: {
            PlistObject array = PlistObject::makeArray();
            for (const Value& element : value.asValueVector()) {
                array.elements.push_back(objectFromValue(element));
            }
            return array;
        }
        default:
            return PlistObject{};
    }
}

// The file's top object, or an object of the kind Other (logged) when the
// file cannot be read as a property list.
PlistObject readPropertyList(FileUtils& fileUtils, const std::string& filename) {
    PlistObject root;
    Data data = fileUtils.getDataFromFile(filename);
    // An unreadable file returns the default object, which both callers turn into an empty
    // container; no parse message is logged for it here.
    if (data.isNull()) {
        return root;
    }
    std::string problem;
    if (!host::parsePlist(data.getBytes(), static_cast<size_t>(data.getSize()), root, problem)) {
        // The name is resolved again only to show the full path in the message.
        log("FileUtils: cannot read %s as a property list: %s",
            fileUtils.fullPathForFilename(filename).c_str(), problem.c_str());
    }
    return root;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    // Created lazily; when init fails the instance is deleted and the pointer reset, so the next
    // call tries again.
    if (s_sharedFileUtils == nullptr) {
        s_sharedFileUtils = new FileUtilsApple();
        if (!s_sharedFileUtils->init()) {
            delete s_sharedFileUtils;
            s_sharedFileUtils = nullptr;
        }
    }
    return s_sharedFileUtils;
}

std::string FileUtilsApple::getWritablePath() const {
    // The slash is appended so that callers can join a file name directly.
    return host::documentsFolder() + "/";
}

bool FileUtilsApple::isFileExist(const std::string& filePath) {
    // An empty path is never found.
    if (filePath.empty()) {
        return false;
    }
    if (filePath[0] == '/') {
        return host::fileExists(filePath);
    }
    // The name is split at its last slash, keeping the slash on the directory: "ui/buttons/ok.png"
    // looks up "ok.png" in "ui/buttons/". Without a slash the directory is "".
    size_t slash = filePath.rfind('/');
    if (slash == std::string::npos) {
        return !host::pathForResource(filePath, "").empty();
    }
    return !host::pathForResource(filePath.substr(slash + 1), filePath.substr(0, slash + 1)).empty();
}

std::string FileUtilsApple::getFullPathForDirectoryAndFilename(const std::string& directory,
                                                               const std::string& filename) {
    // An absolute directory is joined to the name without a separator, so it must already end in
    // "/". A missing file gives "", the same empty answer as a failed resource lookup.
    if (!directory.empty() && directory[0] == '/') {
        std::string fullPath = directory + filename;
        return host::fileExists(fullPath) ? fullPath : "";
    }
    return host::pathForResource(filename, directory);
}

ValueMap FileUtilsApple::getValueMapFromFile(const std::string& filename) {
    PlistObject root = readPropertyList(*this, filename);
    // A file whose top object is an array or a scalar yields an empty map.
    return root.kind == PlistObject::Kind::Dictionary ? mapFromDictionary(root) : ValueMap();
}

bool FileUtilsApple::writeToFile(ValueMap& dict, const std::string& fullPath) {
    // The map is only read here; a write failure is reported by the false return.
    return host::writePlistFile(dictionaryFromMap(dict), fullPath, host::PlistFormat::Xml);
}

ValueVector FileUtilsApple::getValueVectorFromFile(const std::string& filename) {
    PlistObject root = readPropertyList(*this, filename);
    // A file whose top object is a dictionary or a scalar yields an empty vector.
    return root.kind == PlistObject::Kind::Array ? vectorFromArray(root) : ValueVector();
}

}  // namespace tessera
