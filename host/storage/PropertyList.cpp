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

void appendUtf8(uint32_t code, std::string& text) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Big-endian UTF-16 as UTF-8; a surrogate without its pair becomes U+FFFD.
std::string utf8FromUtf16(const unsigned char* units, uint64_t count) {
    constexpr uint32_t kReplacement = 0xFFFD;
    const auto unit = [units](uint64_t index) {
        return (uint32_t{units[2 * index]} << 8) | units[2 * index + 1];
    };
    std::string text;
    for (uint64_t index = 0; index < count; ++index) {
        uint32_t code = unit(index);
        const bool high = code >= 0xD800 && code <= 0xDBFF;
        const bool lowFollows = index + 1 < count && unit(index + 1) >= 0xDC00 && unit(index + 1) <= 0xDFFF;
        if (high && lowFollows) {
            code = 0x10000 + ((code - 0xD800) << 10) + (unit(++index) - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;
        }
        appendUtf8(code, text);
    }
    return text;
}

// The layout of a binary property list ("bplist00"): objects, then a table
// of their offsets, then a 32-byte trailer giving the sizes of offsets and of
// object references, the number of objects, the top object and the table's
// offset. Arrays (0xA), sets (0xC) and dictionaries (0xD) refer to other
// objects by index.
class BinaryPlist {
public:
    struct Container {
        // The object's type; the rest is empty unless it is 0xA, 0xC or 0xD.
        unsigned type = 0;
        size_t firstReference = 0;
        uint64_t references = 0;
        // A dictionary's first references are its keys.
        uint64_t keys = 0;
    };

    BinaryPlist(const unsigned char* bytes, size_t size) : _bytes(bytes), _size(size) {}

    // Checks the shape before libplist reads the file: false, with the reason,
    // for anything libplist must not be given.
    bool check(std::string& problem) {
        if (!readTrailer(problem)) {
            return false;
        }
        return walk(problem);
    }

    // After a successful check.
    uint64_t topObject() const { return _topObject; }

    // The dictionary (or array or set) `object` with `count` entries (or
    // elements); false for anything else.
    bool readContainerOf(uint64_t object, bool dictionary, uint64_t count, Container& container) const {
        if (!readContainer(object, container)) {
            return false;
        }
        const bool sameKind =
            dictionary ? container.type == 0xD : container.type == 0xA || container.type == 0xC;
        return sameKind && container.references - container.keys == count;
    }

    // The object that a container's element (or dictionary value) `index` refers to.
    uint64_t referredObject(const Container& container, uint64_t index) const {
        return readBigEndian(container.firstReference + (container.keys + index) * _referenceSize,
                             _referenceSize);
    }

    // The string `object` whole when it holds a zero character, which libplist
    // cuts it at: its bytes (ASCII), or UTF-8 (UTF-16). False for any other
    // object and for a string without a zero.
    bool readStringWithZero(uint64_t object, std::string& text) const {
        unsigned type = 0;
        uint64_t count = 0;
        size_t start = 0;
        if (!readObjectHeader(object, type, count, start) || (type != 0x5 && type != 0x6)) {
            return false;
        }
        const size_t width = type == 0x5 ? 1 : 2;
        if (count > (_size - start) / width || !holdsZero(start, count, width)) {
            return false;
        }
        text = width == 1 ? std::string(reinterpret_cast<const char*>(_bytes + start), count)
                          : utf8FromUtf16(_bytes + start, count);
        return true;
    }

private:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kTrailerSize = 32;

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
        container.type = type;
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

    bool holdsZero(size_t start, uint64_t count, size_t width) const {
        for (size_t character = 0; character < count; ++character) {
            size_t at = start + character * width;
            if (_bytes[at] == 0 && (width == 1 || _bytes[at + 1] == 0)) {
                return true;
            }
        }
        return false;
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
        return count > (_size - start) / width || holdsZero(start, count, width);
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

// Where a node of a binary list came from: the file and the node's object
// in it, so that what libplist loses can be read from the file itself. Null
// for an XML list, and below any container whose entries libplist did not
// keep one for one.
struct NodeSource {
    const BinaryPlist* file = nullptr;
    uint64_t object = 0;
};

PlistObject objectFromNode(plist_t node, NodeSource source);

// The source of each element or entry value of `node`, when the file's
// container has as many as libplist's.
const BinaryPlist* sourceOfEntries(NodeSource source, bool dictionary, uint64_t count,
                                   BinaryPlist::Container& container) {
    const bool kept =
        source.file != nullptr && source.file->readContainerOf(source.object, dictionary, count, container);
    return kept ? source.file : nullptr;
}

PlistObject dictionaryFromNode(plist_t node, NodeSource source) {
    PlistObject dictionary = PlistObject::makeDictionary();
    BinaryPlist::Container container;
    const BinaryPlist* file = sourceOfEntries(source, true, plist_dict_get_size(node), container);
    plist_dict_iter iterator = nullptr;
    plist_dict_new_iter(node, &iterator);
    for (uint64_t index = 0; iterator != nullptr; ++index) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iterator, &key, &value);
        if (value == nullptr) {
            std::free(key);
            break;
        }
        const NodeSource valueSource{file, file != nullptr ? file->referredObject(container, index) : 0};
        dictionary.entries.emplace_back(key != nullptr ? key : "", objectFromNode(value, valueSource));
        std::free(key);
    }
    std::free(iterator);
    return dictionary;
}

PlistObject arrayFromNode(plist_t node, NodeSource source) {
    PlistObject array = PlistObject::makeArray();
    uint32_t count = plist_array_get_size(node);
    BinaryPlist::Container container;
    const BinaryPlist* file = sourceOfEntries(source, false, count, container);
    array.elements.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
        const NodeSource elementSource{file, file != nullptr ? file->referredObject(container, index) : 0};
        array.elements.push_back(objectFromNode(plist_array_get_item(node, index), elementSource));
    }
    return array;
}

PlistObject stringFromNode(plist_t node, NodeSource source) {
    std::string text;
    if (source.file != nullptr && source.file->readStringWithZero(source.object, text)) {
        return PlistObject::makeString(std::move(text));
    }
    uint64_t length = 0;
    const char* bytes = plist_get_string_ptr(node, &length);
    return PlistObject::makeString(bytes != nullptr ? std::string(bytes, length) : "");
}

// libplist keeps a negative integer as its 64-bit two's complement, and an
// unsigned one above INT64_MAX as the same bits marked only by the size it
// records, which a comparison with a plain node of those bits tells apart.
bool isUnsignedAboveInt64(plist_t node, uint64_t value) {
    if (value <= static_cast<uint64_t>(INT64_MAX)) {
        return false;
    }
    PlistNode plain(plist_new_uint(value));
    return plist_compare_node_value(node, plain.get()) == 0;
}

PlistObject objectFromNode(plist_t node, NodeSource source) {
    switch (plist_get_node_type(node)) {
        case PLIST_STRING:
            return stringFromNode(node, source);
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return PlistObject::makeBoolean(value != 0);
        }
        case PLIST_UINT: {
            // Unsigned values beyond the signed range are held at its end.
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            return PlistObject::makeInteger(isUnsignedAboveInt64(node, value) ? INT64_MAX
                                                                              : static_cast<int64_t>(value));
        }
        case PLIST_REAL: {
            double value = 0.0;
            plist_get_real_val(node, &value);
            return PlistObject::makeReal(value);
        }
        case PLIST_DICT:
            return dictionaryFromNode(node, source);
        case PLIST_ARRAY:
            return arrayFromNode(node, source);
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
    BinaryPlist file(bytes, size);
    if (binary ? !file.check(problem) : !checkXmlDepth(bytes, size, problem)) {
        return false;
    }
    plist_t parsed = nullptr;
    plist_from_memory(text, length, &parsed);
    PlistNode node(parsed);
    if (!node) {
        problem = binary ? "not a valid binary property list" : "not a property list";
        return false;
    }
    root = objectFromNode(node.get(), binary ? NodeSource{&file, file.topObject()} : NodeSource{});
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
