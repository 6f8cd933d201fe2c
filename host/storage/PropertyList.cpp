#include "host/storage/PropertyList.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "host/log/Log.h"
#include "host/storage/AtomicFile.h"

namespace host {

PlistObject PlistObject::makeString(std::string value) {
    PlistObject object;
    object.kind = Kind::String;
    object.string = std::move(value);
    return object;
}

PlistObject PlistObject::makeBoolean(bool value) {
    PlistObject object;
    object.kind = Kind::Boolean;
    object.boolean = value;
    return object;
}

PlistObject PlistObject::makeInteger(int64_t value) {
    PlistObject object;
    object.kind = Kind::Integer;
    object.integer = value;
    return object;
}

PlistObject PlistObject::makeReal(double value) {
    PlistObject object;
    object.kind = Kind::Real;
    object.real = value;
    return object;
}

PlistObject PlistObject::makeDictionary() {
    PlistObject object;
    object.kind = Kind::Dictionary;
    return object;
}

PlistObject PlistObject::makeArray() {
    PlistObject object;
    object.kind = Kind::Array;
    return object;
}

namespace {

struct PlistDeleter {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistNode = std::unique_ptr<void, PlistDeleter>;

// libplist parses and frees with one level of recursion per level of nesting
// and, for a binary list, expands every reference to a shared object into a
// copy of it. The shape is checked before libplist sees the bytes, so that a
// small hostile file can neither exhaust the stack nor expand exponentially,
// nor reach one of libplist's assertions.

bool startsWith(const unsigned char* bytes, size_t size, size_t at, const char* word) {
    size_t length = std::strlen(word);
    return at + length <= size && std::memcmp(bytes + at, word, length) == 0;
}

// Counts the nesting of <array> and <dict> elements; anything that looks like
// one counts, even inside a comment, which can only refuse more.
bool checkXmlDepth(const unsigned char* bytes, size_t size, std::string& problem) {
    int depth = 0;
    for (size_t at = 0; at < size; ++at) {
        if (bytes[at] != '<') {
            continue;
        }
        if (startsWith(bytes, size, at + 1, "/array") || startsWith(bytes, size, at + 1, "/dict")) {
            depth = std::max(depth - 1, 0);
            continue;
        }
        if (!startsWith(bytes, size, at + 1, "array") && !startsWith(bytes, size, at + 1, "dict")) {
            continue;
        }
        const auto* end = static_cast<const unsigned char*>(std::memchr(bytes + at, '>', size - at));
        if (end == nullptr) {
            break;
        }
        // Past the tag, so that no byte is scanned twice.
        at = static_cast<size_t>(end - bytes);
        bool selfClosing = end[-1] == '/';
        if (!selfClosing && ++depth > kMaxPlistDepth) {
            problem = "containers nested more than " + std::to_string(kMaxPlistDepth) + " deep";
            return false;
        }
    }
    return true;
}

// The layout of a binary property list ("bplist00"): objects, then a table
// of their offsets, then a 32-byte trailer giving the sizes of offsets and of
// object references, the number of objects, the top object and the table's
// offset. Arrays (0xA), sets (0xC) and dictionaries (0xD) refer to other
// objects by index.
class BinaryPlistShape {
public:
    BinaryPlistShape(const unsigned char* bytes, size_t size) : _bytes(bytes), _size(size) {}

    bool check(std::string& problem) {
        if (!readTrailer(problem)) {
            return false;
        }
        return walk(problem);
    }

private:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kTrailerSize = 32;

    struct Container {
        size_t firstReference = 0;
        uint64_t references = 0;
        // A dictionary's first references are its keys.
        uint64_t keys = 0;
    };

    struct Frame {
        uint64_t object = 0;
        Container container;
        uint64_t nextReference = 0;
        size_t expanded = 1;
    };

    uint64_t readBigEndian(size_t at, size_t width) const {
        uint64_t value = 0;
        for (size_t index = 0; index < width; ++index) {
            value = (value << 8) | _bytes[at + index];
        }
        return value;
    }

    bool readTrailer(std::string& problem) {
        if (_size < kHeaderSize + kTrailerSize + 1) {
            problem = "a binary property list too short for its trailer";
            return false;
        }
        size_t trailer = _size - kTrailerSize;
        _offsetSize = _bytes[trailer + 6];
        _referenceSize = _bytes[trailer + 7];
        _objectCount = readBigEndian(trailer + 8, 8);
        _topObject = readBigEndian(trailer + 16, 8);
        _offsetTable = readBigEndian(trailer + 24, 8);
        bool sizesValid = _offsetSize >= 1 && _offsetSize <= 8 && _referenceSize >= 1 && _referenceSize <= 8;
        bool tableFits = _offsetTable >= kHeaderSize && _offsetTable <= trailer &&
                         _objectCount <= (trailer - _offsetTable) / (sizesValid ? _offsetSize : 1);
        if (!sizesValid || !tableFits || _objectCount == 0 || _topObject >= _objectCount) {
            problem = "a binary property list with a broken trailer";
            return false;
        }
        return true;
    }

    // The object's type (its marker's high half), its count of elements,
    // characters or bytes, and where its contents start. False when any of it
    // lies outside the file.
    bool readObjectHeader(uint64_t object, unsigned& type, uint64_t& count, size_t& start) const {
        uint64_t offset = readBigEndian(_offsetTable + object * _offsetSize, _offsetSize);
        if (offset >= _size) {
            return false;
        }
        type = _bytes[offset] >> 4;
        count = _bytes[offset] & 0xF;
        start = offset + 1;
        if (count == 0xF) {
            if (start >= _size || (_bytes[start] >> 4) != 0x1 || (_bytes[start] & 0xF) > 3) {
                return false;
            }
            size_t width = size_t{1} << (_bytes[start] & 0xF);
            if (start + 1 + width > _size) {
                return false;
            }
            count = readBigEndian(start + 1, width);
            start += 1 + width;
        }
        return count <= _size;
    }

    bool readContainer(uint64_t object, Container& container) const {
        container = Container{};
        unsigned type = 0;
        uint64_t count = 0;
        size_t start = 0;
        if (!readObjectHeader(object, type, count, start)) {
            return false;
        }
        if (type != 0xA && type != 0xC && type != 0xD) {
            return true;
        }
        uint64_t references = type == 0xD ? count * 2 : count;
        if (references > (_size - start) / _referenceSize) {
            return false;
        }
        container.firstReference = start;
        container.references = references;
        container.keys = type == 0xD ? count : 0;
        return true;
    }

    // libplist aborts the process on a dictionary key holding a zero
    // character, which only the binary form can express.
    bool isKeyWithZero(uint64_t object) const {
        unsigned type = 0;
        uint64_t count = 0;
        size_t start = 0;
        if (!readObjectHeader(object, type, count, start)) {
            return true;
        }
        size_t width = type == 0x5 ? 1 : type == 0x6 ? 2 : 0;
        if (width == 0) {
            return false;
        }
        if (count > (_size - start) / width) {
            return true;
        }
        for (size_t character = 0; character < count; ++character) {
            size_t at = start + character * width;
            if (_bytes[at] == 0 && (width == 1 || _bytes[at + 1] == 0)) {
                return true;
            }
        }
        return false;
    }

    // Depth first with an explicit stack, each object's expanded size computed
    // once; the stack's height is the nesting depth.
    bool walk(std::string& problem) {
        std::vector<unsigned char> state(_objectCount, kUnvisited);
        std::vector<size_t> expanded(_objectCount, 0);
        // A key shared by many dictionaries is scanned once.
        std::vector<bool> checkedKeys(_objectCount, false);
        std::vector<Frame> stack;
        if (!push(stack, _topObject, state, problem)) {
            return false;
        }
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.nextReference < frame.container.references) {
                uint64_t child = readBigEndian(
                    frame.container.firstReference + frame.nextReference * _referenceSize, _referenceSize);
                bool isKey = frame.nextReference < frame.container.keys;
                ++frame.nextReference;
                if (child >= _objectCount || state[child] == kOpen) {
                    problem = "a binary property list with a broken or circular reference";
                    return false;
                }
                if (isKey && !checkedKeys[child]) {
                    if (isKeyWithZero(child)) {
                        problem = "a binary property list with a broken key";
                        return false;
                    }
                    checkedKeys[child] = true;
                }
                if (state[child] == kDone) {
                    addChild(frame, expanded[child]);
                } else if (!push(stack, child, state, problem)) {
                    return false;
                }
                continue;
            }
            Frame done = frame;
            stack.pop_back();
            state[done.object] = kDone;
            expanded[done.object] = done.expanded;
            if (!stack.empty()) {
                addChild(stack.back(), done.expanded);
            }
        }
        if (expanded[_topObject] > kMaxPlistObjects) {
            problem = "a binary property list expanding to more than " + std::to_string(kMaxPlistObjects) +
                      " objects";
            return false;
        }
        return true;
    }

    bool push(std::vector<Frame>& stack, uint64_t object, std::vector<unsigned char>& state,
              std::string& problem) const {
        Frame frame;
        frame.object = object;
        if (!readContainer(object, frame.container)) {
            problem = "a binary property list with an object outside the file";
            return false;
        }
        if (frame.container.references > 0 && stack.size() >= static_cast<size_t>(kMaxPlistDepth)) {
            problem = "containers nested more than " + std::to_string(kMaxPlistDepth) + " deep";
            return false;
        }
        state[object] = kOpen;
        stack.push_back(frame);
        return true;
    }

    static void addChild(Frame& parent, size_t expanded) {
        parent.expanded = std::min(parent.expanded + expanded, kMaxPlistObjects + 1);
    }

    static constexpr unsigned char kUnvisited = 0;
    static constexpr unsigned char kOpen = 1;
    static constexpr unsigned char kDone = 2;

    const unsigned char* _bytes;
    size_t _size;
    size_t _offsetSize = 0;
    size_t _referenceSize = 0;
    uint64_t _objectCount = 0;
    uint64_t _topObject = 0;
    uint64_t _offsetTable = 0;
};

PlistObject objectFromNode(plist_t node);

PlistObject dictionaryFromNode(plist_t node) {
    PlistObject dictionary = PlistObject::makeDictionary();
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    while (iterator != nullptr) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (value == nullptr) {
            std::free(key);
            break;
        }
        dictionary.entries.emplace_back(key != nullptr ? key : "", objectFromNode(value));
        std::free(key);
    }
    std::free(iterator);
    return dictionary;
}

PlistObject arrayFromNode(plist_t node) {
    PlistObject array = PlistObject::makeArray();
    uint32_t count = plist_array_get_size(node);
    array.elements.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        array.elements.push_back(objectFromNode(plist_array_get_item(node, index)));
    }
    return array;
}

PlistObject objectFromNode(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            return PlistObject::makeString(text != nullptr ? std::string(text, length) : "");
        }
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistObject::makeBoolean(value != 0);
        }
        case PLIST_UINT: {
            // libplist keeps negative integers as their 64-bit two's complement.
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistObject::makeInteger(static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return PlistObject::makeReal(value);
        }
        case PLIST_DICT:
            return dictionaryFromNode(node);
        case PLIST_ARRAY:
            return arrayFromNode(node);
        default:
            return PlistObject{};
    }
}

// Null for an object that is left out.
plist_t nodeFromObject(const PlistObject& object) {
    switch (object.kind) {
        case PlistObject::Kind::String:
            return plist_new_string(object.string.c_str());
        case PlistObject::Kind::Boolean:
            return plist_new_bool(object.boolean ? 1 : 0);
        case PlistObject::Kind::Integer:
            return plist_new_uint(static_cast<uint64_t>(object.integer));
        case PlistObject::Kind::Real:
            return plist_new_real(object.real);
        case PlistObject::Kind::Dictionary: {
            plist_t dictionary = plist_new_dict();
            for (const auto& [key, value] : object.entries) {
                if (plist_t node = nodeFromObject(value)) {
                    plist_dict_set_item(dictionary, key.c_str(), node);
                }
            }
            return dictionary;
        }
        case PlistObject::Kind::Array: {
            plist_t array = plist_new_array();
            for (const PlistObject& element : object.elements) {
                if (plist_t node = nodeFromObject(element)) {
                    plist_array_append_item(array, node);
                }
            }
            return array;
        }
        case PlistObject::Kind::Other:
            break;
    }
    return nullptr;
}

}  // namespace

bool parsePlist(const unsigned char* bytes, size_t size, PlistObject& root, std::string& problem) {
    root = PlistObject{};
    if (bytes == nullptr || size == 0) {
        problem = "no bytes";
        return false;
    }
    if (size > UINT32_MAX) {
        problem = "more than 4 GiB";
        return false;
    }
    const char* text = reinterpret_cast<const char*>(bytes);
    auto length = static_cast<uint32_t>(size);
    bool binary = plist_is_binary(text, length) != 0;
    if (binary ? !BinaryPlistShape(bytes, size).check(problem) : !checkXmlDepth(bytes, size, problem)) {
        return false;
    }
    plist_t parsed = nullptr;
    plist_from_memory(text, length, &parsed);
    PlistNode node(parsed);
    if (!node) {
        problem = binary ? "not a valid binary property list" : "not a property list";
        return false;
    }
    root = objectFromNode(node.get());
    return true;
}

std::string serializePlist(const PlistObject& root, PlistFormat format) {
    PlistNode node(nodeFromObject(root));
    if (!node) {
        return "";
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    std::string serialized;
    if (format == PlistFormat::Xml) {
        plist_to_xml(node.get(), &bytes, &length);
        if (bytes != nullptr) {
            serialized.assign(bytes, length);
        }
        plist_to_xml_free(bytes);
    } else {
        plist_to_bin(node.get(), &bytes, &length);
        if (bytes != nullptr) {
            serialized.assign(bytes, length);
        }
        plist_to_bin_free(bytes);
    }
    return serialized;
}

bool writePlistFile(const PlistObject& root, const std::string& path, PlistFormat format) {
    std::string serialized = serializePlist(root, format);
    if (serialized.empty()) {
        log("cannot write %s: nothing to write as a property list", path.c_str());
        return false;
    }
    return writeFileAtomically(path, serialized);
}

}  // namespace host
