#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace tessera {

class Value;

using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;
using ValueMapIntKey = std::unordered_map<int, Value>;

// A tagged value: a scalar, a text or a container of values. Carries property
// lists, the file-lookup dictionary and the engine configuration. Copies are
// deep, moves hand the container over.
class Value {
public:
    enum class Type { NONE = 0, BYTE, INTEGER, FLOAT, DOUBLE, BOOLEAN, STRING, VECTOR, MAP, INT_KEY_MAP };

    static const Value Null;

    Value();
    explicit Value(unsigned char value);
    explicit Value(int value);
    explicit Value(float value);
    explicit Value(double value);
    explicit Value(bool value);
    explicit Value(const char* value);
    // The whole text, zero bytes included.
    explicit Value(std::string value);
    explicit Value(const ValueVector& value);
    explicit Value(const ValueMap& value);
    // Take the container over, with no copy.
    explicit Value(ValueVector&& value);
    explicit Value(ValueMap&& value);
    explicit Value(const ValueMapIntKey& value);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    // Both may take a value held inside this one.
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;

    Type getType() const { return _type; }

    // Numbers out of the int range are clamped; NaN gives 0.
    int asInt() const;
    float asFloat() const;
    double asDouble() const;
    bool asBool() const;
    std::string asString() const;

    // The container this value holds, or a shared empty one.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    const ValueMapIntKey& asIntKeyMap() const;
    // Makes an empty map when there is none; the type stays as it is.
    ValueMap& asValueMap();

    // A readable dump of the value, starting with a newline.
    std::string getDescription() const;

    void clear();

private:
    union Field {
        unsigned char byteVal;
        int intVal;
        float floatVal;
        double doubleVal;
        bool boolVal;
    };

    void appendDump(std::string& dump, int depth) const;

    Field _field;
    std::string _stringData;
    ValueVector* _vectorData = nullptr;
    ValueMap* _mapData = nullptr;
    ValueMapIntKey* _intKeyMapData = nullptr;
    Type _type = Type::NONE;
};

}  // namespace tessera
