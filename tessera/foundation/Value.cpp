/*
 * Implements Value. The constructors fill one union field or own one heap container, chosen by the
 * tag. Copy and move assignment rebuild that state from another value, taking everything out of
 * the source before the old contents are released. Conversions read whichever member the tag
 * names, clamping or parsing text as needed, and the container accessors fall back to shared empty
 * containers. getDescription walks nested containers through appendDump, indenting one tab per
 * level, and the destructor relies on clear to free every container.
 */
#include "tessera/foundation/Value.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <utility>

namespace tessera {

// A default-constructed value: type NONE, no container.
const Value Value::Null;

namespace {

// Built on first use and returned by the const accessors when no container is held, so callers get
// an empty range rather than a null dereference.
const ValueVector& emptyValueVector() {
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyValueMap() {
    static const ValueMap empty;
    return empty;
}

const ValueMapIntKey& emptyValueMapIntKey() {
    static const ValueMapIntKey empty;
    return empty;
}

// Values come from files, so a number the int cannot hold is clamped rather
// than converted with undefined behaviour.
int truncateToInt(double number) {
    if (std::isnan(number)) {
        return 0;
    }
    // 2147483648.0 is INT_MAX + 1, so it and anything above cannot be held; a value just below,
    // such as 2147483647.9, truncates to INT_MAX through the cast.
    if (number >= 2147483648.0) {
        return INT_MAX;
    }
    // -2147483649.0 is INT_MIN - 1; a value such as -2147483648.5 still casts to INT_MIN, since
    // the cast truncates toward zero.
    if (number <= -2147483649.0) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

// atoi's reading ("12abc" gives 12), clamped where atoi would overflow.
int parseInt(const std::string& text) {
    // Where long is wider than int, strtol can return numbers past the int range, so "3000000000"
    // is clamped to INT_MAX here; text with no leading digits gives 0.
    long number = std::strtol(text.c_str(), nullptr, 10);
    if (number > INT_MAX) {
        return INT_MAX;
    }
    if (number < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(number);
}

// Always fixed notation, never scientific: 1.5 with 7 digits gives "1.5000000".
std::string fixedText(double number, int digits) {
    std::ostringstream stream;
    stream << std::fixed << std::setprecision(digits) << number;
    return stream.str();
}

template <class Container>
Container& ensureContainer(Container*& container) {
    if (container == nullptr) {
        container = new Container();
    }
    return *container;
}

void appendTabs(std::string& dump, int count) {
    dump.append(static_cast<size_t>(count), '\t');
}

}  // namespace

// The tag stays NONE from its member initializer and no container is allocated.
Value::Value() : _field{} {}

Value::Value(unsigned char value) : _field{}, _type(Type::BYTE) {
    _field.byteVal = value;
}

Value::Value(int value) : _field{}, _type(Type::INTEGER) {
    _field.intVal = value;
}

Value::Value(float value) : _field{}, _type(Type::FLOAT) {
    _field.floatVal = value;
}

Value::Value(double value) : _field{}, _type(Type::DOUBLE) {
    _field.doubleVal = value;
}

Value::Value(bool value) : _field{}, _type(Type::BOOLEAN) {
    _field.boolVal = value;
}

Value::Value(const char* value) : _field{}, _stringData(value), _type(Type::STRING) {}

Value::Value(std::string value) : _field{}, _stringData(std::move(value)), _type(Type::STRING) {}

Value::Value(const ValueVector& value) : _field{}, _vectorData(new ValueVector(value)), _type(Type::VECTOR) {}

Value::Value(const ValueMap& value) : _field{}, _mapData(new ValueMap(value)), _type(Type::MAP) {}

Value::Value(ValueVector&& value)
    : _field{}, _vectorData(new ValueVector(std::move(value))), _type(Type::VECTOR) {}

Value::Value(ValueMap&& value) : _field{}, _mapData(new ValueMap(std::move(value))), _type(Type::MAP) {}

Value::Value(const ValueMapIntKey& value)
    : _field{}, _intKeyMapData(new ValueMapIntKey(value)), _type(Type::INT_KEY_MAP) {}

// Delegating to the default constructor leaves every pointer null and the tag NONE, so the
// assignment starts from a known empty state.
Value::Value(const Value& other) : Value() {
    *this = other;
}

Value::Value(Value&& other) noexcept : Value() {
    *this = std::move(other);
}

Value::~Value() {
    clear();
}

Value& Value::operator=(const Value& other) {
    if (this == &other) {
        return *this;
    }
    // `other` may live inside the container being replaced: everything is
    // copied out of it before the old contents go.
    const Type type = other._type;
    const Field field = other._field;
    switch (type) {
        case Type::STRING:
            _stringData = other._stringData;
            break;
        case Type::VECTOR: {
            // The copy is built in a local and swapped in, so if copying throws, this value's
            // container is left as it was; the old contents go when `copied` leaves scope.
            ValueVector copied(*other._vectorData);
            ensureContainer(_vectorData).swap(copied);
            break;
        }
        case Type::MAP: {
            ValueMap copied(*other._mapData);
            // The source map's max_load_factor is set on the copy as well.
            copied.max_load_factor(other._mapData->max_load_factor());
            ensureContainer(_mapData).swap(copied);
            break;
        }
        case Type::INT_KEY_MAP: {
            ValueMapIntKey copied(*other._intKeyMapData);
            copied.max_load_factor(other._intKeyMapData->max_load_factor());
            ensureContainer(_intKeyMapData).swap(copied);
            break;
        }
        default:
            break;
    }
    // The tag and union are written last, once the text or container is in place.
    _field = field;
    _type = type;
    return *this;
}

Value& Value::operator=(Value&& other) noexcept {
    if (this == &other) {
        return *this;
    }
    // Everything is taken out of `other` before this value's old container is
    // deleted, since `other` may live inside it. The source's containers of
    // other kinds are deleted, not dropped.
    const Type type = other._type;
    const Field field = other._field;
    std::string text;
    ValueVector* vector = nullptr;
    ValueMap* map = nullptr;
    ValueMapIntKey* intKeyMap = nullptr;
    switch (type) {
        case Type::STRING:
            text = std::move(other._stringData);
            break;
        case Type::VECTOR:
            // std::exchange nulls the source's pointer, so other.clear() below cannot delete the
            // container being taken.
            vector = std::exchange(other._vectorData, nullptr);
            break;
        case Type::MAP:
            map = std::exchange(other._mapData, nullptr);
            break;
        case Type::INT_KEY_MAP:
            intKeyMap = std::exchange(other._intKeyMapData, nullptr);
            break;
        default:
            break;
    }
    // Leaves the source NONE and frees any containers of other kinds it still held.
    other.clear();

    switch (type) {
        case Type::STRING:
            _stringData = std::move(text);
            break;
        case Type::VECTOR:
            // The old container of the same kind is deleted only now, after everything has left
            // `other`; deleting a null pointer does nothing.
            delete std::exchange(_vectorData, vector);
            break;
        case Type::MAP:
            delete std::exchange(_mapData, map);
            break;
        case Type::INT_KEY_MAP:
            delete std::exchange(_intKeyMapData, intKeyMap);
            break;
        default:
            break;
    }
    _field = field;
    _type = type;
    return *this;
}

// NONE and containers give 0; a byte reads as its number, so 'A' gives 65.
int Value::asInt() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return truncateToInt(_field.floatVal);
        case Type::DOUBLE:
            return truncateToInt(_field.doubleVal);
        case Type::BOOLEAN:
            return _field.boolVal ? 1 : 0;
        case Type::STRING:
            return parseInt(_stringData);
        default:
            return 0;
    }
}

// FLOAT and STRING are read directly, so "0.1" goes through strtod straight to float; every other
// type converts through asDouble.
float Value::asFloat() const {
    switch (_type) {
        case Type::FLOAT:
            return _field.floatVal;
        case Type::STRING:
            return static_cast<float>(std::strtod(_stringData.c_str(), nullptr));
        default:
            return static_cast<float>(asDouble());
    }
}

double Value::asDouble() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal;
        case Type::INTEGER:
            return _field.intVal;
        case Type::FLOAT:
            return _field.floatVal;
        case Type::DOUBLE:
            return _field.doubleVal;
        case Type::BOOLEAN:
            return _field.boolVal ? 1.0 : 0.0;
        case Type::STRING:
            return std::strtod(_stringData.c_str(), nullptr);
        default:
            return 0.0;
    }
}

// NONE and containers count as true; only the exact texts "0" and "false" are false, so "FALSE"
// gives true.
bool Value::asBool() const {
    switch (_type) {
        case Type::BYTE:
            return _field.byteVal != 0;
        case Type::INTEGER:
            return _field.intVal != 0;
        case Type::FLOAT:
            return _field.floatVal != 0.0f;
        case Type::DOUBLE:
            return _field.doubleVal != 0.0;
        case Type::BOOLEAN:
            return _field.boolVal;
        case Type::STRING:
            return _stringData != "0" && _stringData != "false";
        default:
            return true;
    }
}

// A byte becomes a one-character text, not its number: 65 gives "A". FLOAT uses 7 fixed digits and
// DOUBLE 16, so 0.5 as a float gives "0.5000000"; NONE and containers give an empty text.
std::string Value::asString() const {
    switch (_type) {
        case Type::BYTE:
            return std::string(1, static_cast<char>(_field.byteVal));
        case Type::INTEGER: {
            std::ostringstream stream;
            stream << _field.intVal;
            return stream.str();
        }
        case Type::FLOAT:
            return fixedText(_field.floatVal, 7);
        case Type::DOUBLE:
            return fixedText(_field.doubleVal, 16);
        case Type::BOOLEAN:
            return _field.boolVal ? "true" : "false";
        case Type::STRING:
            return _stringData;
        default:
            return std::string();
    }
}

// Goes by whether the container pointer is set, not by the tag.
const ValueVector& Value::asValueVector() const {
    return _vectorData != nullptr ? *_vectorData : emptyValueVector();
}

const ValueMap& Value::asValueMap() const {
    return _mapData != nullptr ? *_mapData : emptyValueMap();
}

const ValueMapIntKey& Value::asIntKeyMap() const {
    return _intKeyMapData != nullptr ? *_intKeyMapData : emptyValueMapIntKey();
}

// Writes through this map land in it even when the type is not MAP, but a copy of this value
// carries the map over only when the type is MAP.
ValueMap& Value::asValueMap() {
    return ensureContainer(_mapData);
}

std::string Value::getDescription() const {
    // A top-level scalar 5 gives "\n5\n".
    std::string dump = "\n";
    appendDump(dump, 0);
    return dump;
}

// Each entry is written at depth + 1 as "key: " followed by the child's dump. A nested container
// starts on a fresh line, since openContainer adds "\n" when depth > 0. A map {a: 1} at depth 0
// gives "{\n\ta: 1\n}\n".
void Value::appendDump(std::string& dump, int depth) const {
    auto openContainer = [&](const char* bracket) {
        if (depth > 0) {
            dump += "\n";
        }
        appendTabs(dump, depth);
        dump += bracket;
        dump += "\n";
    };
    auto appendEntry = [&](const std::string& key, const Value& value) {
        appendTabs(dump, depth + 1);
        dump += key;
        dump += ": ";
        value.appendDump(dump, depth + 1);
    };
    auto closeContainer = [&](const char* bracket) {
        appendTabs(dump, depth);
        dump += bracket;
        dump += "\n";
    };

    switch (_type) {
        case Type::VECTOR: {
            openContainer("[");
            int index = 0;
            for (const Value& element : *_vectorData) {
                // Vector elements are keyed by their index, counting from 0.
                appendEntry(std::to_string(index++), element);
            }
            closeContainer("]");
            break;
        }
        case Type::MAP:
            openContainer("{");
            // Entries come out in the unordered_map's iteration order, which is not sorted.
            for (const auto& entry : *_mapData) {
                appendEntry(entry.first, entry.second);
            }
            closeContainer("}");
            break;
        case Type::INT_KEY_MAP:
            openContainer("{");
            for (const auto& entry : *_intKeyMapData) {
                appendEntry(std::to_string(entry.first), entry.second);
            }
            closeContainer("}");
            break;
        default:
            dump += asString();
            dump += "\n";
            break;
    }
}

// Every container pointer is freed whatever the tag says, and the union is zeroed, so a cleared
// value matches a default-constructed one.
void Value::clear() {
    _type = Type::NONE;
    _field = Field{};
    _stringData.clear();
    delete std::exchange(_vectorData, nullptr);
    delete std::exchange(_mapData, nullptr);
    delete std::exchange(_intKeyMapData, nullptr);
}

}  // namespace tessera
