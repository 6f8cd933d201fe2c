/*
 * Exercises tessera::Value, a tagged value that holds a byte, int, float, double, bool, text, a
 * vector, a string-keyed map or an int-keyed map. The conversion tests fix how each type reads as
 * every other, including clamping to the int range. The remaining tests cover several things. A
 * NONE or scalar value answers with shared empty containers. Copies are deep, and moves hand over
 * the same container. A value keeps its old container after its type changes. Assignment works
 * when its source lives inside the target. getDescription's dump format is what every container
 * test compares against.
 */
#include "tessera/foundation/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

using tessera::Value;
using tessera::ValueMap;
using tessera::ValueMapIntKey;
using tessera::ValueVector;
using Type = tessera::Value::Type;

// One row: a value, its expected type and what each as-conversion must return for it.
struct ConversionCase {
    const char* name;
    Value value;
    Type type;
    int asInt;
    float asFloat;
    double asDouble;
    bool asBool;
    std::string asString;
};

TEST(Value, ConvertsEveryTypeToEveryOther) {
    // Floats and doubles go to int by dropping the fraction toward zero, so -2.7 gives -2 and
    // -3.75 gives -3. Float text has 7 decimals and double text has 16. Text reads its leading
    // number, so 12abc gives 12. Text is false only for exactly 0 or false, so False, no and the
    // empty string read as true. NONE and all containers read as 0, true and empty text.
    const ConversionCase cases[] = {
        {"none", Value(), Type::NONE, 0, 0.0f, 0.0, true, ""},
        {"byte", Value(static_cast<unsigned char>(200)), Type::BYTE, 200, 200.0f, 200.0, true, "\xC8"},
        {"zero byte", Value(static_cast<unsigned char>(0)), Type::BYTE, 0, 0.0f, 0.0, false,
         std::string(1, '\0')},
        {"integer", Value(42), Type::INTEGER, 42, 42.0f, 42.0, true, "42"},
        {"negative integer", Value(-7), Type::INTEGER, -7, -7.0f, -7.0, true, "-7"},
        {"zero integer", Value(0), Type::INTEGER, 0, 0.0f, 0.0, false, "0"},
        {"float", Value(1.5f), Type::FLOAT, 1, 1.5f, 1.5, true, "1.5000000"},
        {"negative float", Value(-2.7f), Type::FLOAT, -2, -2.7f, static_cast<double>(-2.7f), true,
         "-2.7000000"},
        {"zero float", Value(0.0f), Type::FLOAT, 0, 0.0f, 0.0, false, "0.0000000"},
        {"double", Value(0.25), Type::DOUBLE, 0, 0.25f, 0.25, true, "0.2500000000000000"},
        {"negative double", Value(-3.75), Type::DOUBLE, -3, -3.75f, -3.75, true, "-3.7500000000000000"},
        {"zero double", Value(0.0), Type::DOUBLE, 0, 0.0f, 0.0, false, "0.0000000000000000"},
        {"true", Value(true), Type::BOOLEAN, 1, 1.0f, 1.0, true, "true"},
        {"false", Value(false), Type::BOOLEAN, 0, 0.0f, 0.0, false, "false"},
        {"numeric text", Value("2.5"), Type::STRING, 2, 2.5f, 2.5, true, "2.5"},
        {"number then letters", Value("12abc"), Type::STRING, 12, 12.0f, 12.0, true, "12abc"},
        {"text 0", Value("0"), Type::STRING, 0, 0.0f, 0.0, false, "0"},
        {"text false", Value("false"), Type::STRING, 0, 0.0f, 0.0, false, "false"},
        {"text False", Value("False"), Type::STRING, 0, 0.0f, 0.0, true, "False"},
        {"text no", Value("no"), Type::STRING, 0, 0.0f, 0.0, true, "no"},
        {"empty text", Value(""), Type::STRING, 0, 0.0f, 0.0, true, ""},
        {"vector", Value(ValueVector{Value(1)}), Type::VECTOR, 0, 0.0f, 0.0, true, ""},
        {"map", Value(ValueMap{{"a", Value(1)}}), Type::MAP, 0, 0.0f, 0.0, true, ""},
        {"int-key map", Value(ValueMapIntKey{{1, Value("x")}}), Type::INT_KEY_MAP, 0, 0.0f, 0.0, true, ""},
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getType(), c.type);
        EXPECT_EQ(c.value.asInt(), c.asInt);
        EXPECT_EQ(c.value.asFloat(), c.asFloat);
        // Exact comparison holds because the negative float row expects the widened float, not the
        // double nearest -2.7.
        EXPECT_EQ(c.value.asDouble(), c.asDouble);
        EXPECT_EQ(c.value.asBool(), c.asBool);
        EXPECT_EQ(c.value.asString(), c.asString);
    }
}

// These values come from files: out-of-range numbers must clamp, not overflow.
TEST(Value, AsIntClampsNumbersOutsideTheIntRange) {
    // NaN gives 0, and any value past the limits, infinities included, gives INT_MAX or INT_MIN.
    // Fractions truncate first, so 2147483647.9 stays INT_MAX and -2147483648.9 stays INT_MIN.
    // Number text of any length clamps the same way. Leading blanks are skipped, and a lone sign
    // reads as 0.
    const float floatNaN = std::numeric_limits<float>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        Value value;
        int asInt;
    } cases[] = {
        {"float NaN", Value(floatNaN), 0},
        {"double NaN", Value(std::nan("")), 0},
        {"huge float", Value(1e10f), INT_MAX},
        {"huge negative float", Value(-1e10f), INT_MIN},
        {"largest int as double", Value(2147483647.0), INT_MAX},
        {"just below the limit", Value(2147483647.9), INT_MAX},
        {"just above the limit", Value(2147483648.0), INT_MAX},
        {"smallest int as double", Value(-2147483648.0), INT_MIN},
        {"just inside the lower limit", Value(-2147483648.9), INT_MIN},
        {"below the lower limit", Value(-2147483649.0), INT_MIN},
        {"infinity", Value(infinity), INT_MAX},
        {"negative infinity", Value(-infinity), INT_MIN},
        {"long number text", Value("99999999999"), INT_MAX},
        {"long negative number text", Value("-99999999999"), INT_MIN},
        {"number text beyond 64 bits", Value("123456789012345678901234567890"), INT_MAX},
        {"leading blanks", Value("  42"), 42},
        {"sign only", Value("-"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInt(), c.asInt);
    }
}

TEST(Value, HugeNumberTextReadsAsInfinity) {
    // Text past the double range reads as infinity, and a double past the float range becomes
    // float infinity.
    EXPECT_EQ(Value("1e999").asDouble(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(Value("-1e999").asFloat(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(Value(1e300).asFloat(), std::numeric_limits<float>::infinity());
}

TEST(Value, SharedNoneAndEmptyContainers) {
    EXPECT_EQ(Value::Null.getType(), Type::NONE);
    const Value scalar(3);
    EXPECT_TRUE(scalar.asValueVector().empty());
    EXPECT_TRUE(scalar.asValueMap().empty());
    EXPECT_TRUE(scalar.asIntKeyMap().empty());
    // Same address: a scalar's container accessors answer the shared empty containers of
    // Value::Null instead of building their own.
    EXPECT_EQ(&scalar.asValueMap(), &Value::Null.asValueMap());
}

TEST(Value, WritableMapIsMadeOnDemandWithoutChangingTheType) {
    Value value;
    // The non-const accessor creates the map on a NONE value. The type stays NONE, and the const
    // accessor then finds the map.
    value.asValueMap()["k"] = Value(1);
    EXPECT_EQ(value.getType(), Type::NONE);
    EXPECT_EQ(std::as_const(value).asValueMap().at("k").asInt(), 1);
}

TEST(Value, ContainersKeepTheMapsLoadFactor) {
    ValueMap map{{"a", Value(1)}};
    // A non-default load factor that both copy construction and copy assignment must carry over,
    // while a new map keeps the default of 1.
    map.max_load_factor(0.5f);
    const Value constructed(map);
    Value assigned(5);
    assigned = constructed;
    EXPECT_EQ(constructed.asValueMap().max_load_factor(), 0.5f);
    EXPECT_EQ(assigned.asValueMap().max_load_factor(), 0.5f);
    EXPECT_EQ(Value(ValueMap{}).asValueMap().max_load_factor(), 1.0f);
}

TEST(Value, CopiesAreDeep) {
    const Value originals[] = {
        Value("text"),
        Value(ValueVector{Value(1), Value(ValueVector{Value("x")})}),
        Value(ValueMap{{"a", Value(ValueMap{{"b", Value(2)}})}}),
        Value(ValueMapIntKey{{7, Value(ValueVector{Value(true)})}}),
    };
    for (const Value& original : originals) {
        const std::string description = original.getDescription();
        SCOPED_TRACE(description);
        Value constructed(original);
        // The target starts as a map, so assigning over an existing container is covered as well
        // as construction.
        Value assigned(ValueMap{{"old", Value(0)}});
        assigned = original;
        EXPECT_EQ(constructed.getType(), original.getType());
        EXPECT_EQ(assigned.getType(), original.getType());
        EXPECT_EQ(constructed.getDescription(), description);
        EXPECT_EQ(assigned.getDescription(), description);
        // Clearing the copies leaves the original's dump unchanged, so no nested container is
        // shared.
        constructed.clear();
        assigned.clear();
        EXPECT_EQ(original.getDescription(), description);
    }
}

TEST(Value, MoveAssigningAMapLeavesTheSourceNoneWithoutContainers) {
    Value source(ValueMap{{"a", Value(1)}});
    const ValueMap* map = &std::as_const(source).asValueMap();
    Value target("before");
    target = std::move(source);

    EXPECT_EQ(target.getType(), Type::MAP);
    // The target holds the very map the source had, so the move hands the container over without
    // copying it.
    EXPECT_EQ(&std::as_const(target).asValueMap(), map);
    EXPECT_EQ(source.getType(), Type::NONE);
    // The moved-from source answers the shared empty containers of Value::Null.
    EXPECT_EQ(&std::as_const(source).asValueMap(), &Value::Null.asValueMap());
    EXPECT_EQ(&source.asValueVector(), &Value::Null.asValueVector());
    EXPECT_EQ(&source.asIntKeyMap(), &Value::Null.asIntKeyMap());
}

// A value that changed type keeps its old container; moving it away must
// free that container too (the leak check sees it otherwise).
TEST(Value, MovingAValueWithAnOldContainerFreesIt) {
    Value source(ValueVector{Value(1), Value(2)});
    // Changing type keeps the earlier vector: after two assignments the value is an int-key map,
    // yet asValueVector still holds two elements.
    source = Value(ValueMap{{"a", Value(1)}});
    source = Value(ValueMapIntKey{{1, Value(1)}});
    ASSERT_EQ(source.asValueVector().size(), 2u);

    // The move has to take or free every container, the stale vector included, and the source is
    // left answering empty ones.
    Value target(std::move(source));
    EXPECT_EQ(target.getType(), Type::INT_KEY_MAP);
    EXPECT_TRUE(source.asValueVector().empty());
    EXPECT_TRUE(source.asValueMap().empty());
}

TEST(Value, MovesTakeScalarsAndText) {
    const Value values[] = {Value(static_cast<unsigned char>(9)),
                            Value(-4),
                            Value(2.5f),
                            Value(0.125),
                            Value(true),
                            Value("moved text")};
    for (const Value& original : values) {
        SCOPED_TRACE(original.getDescription());
        Value source(original);
        // The target starts with a vector, so a scalar or text replaces a container here.
        Value target(ValueVector{Value(1)});
        target = std::move(source);
        EXPECT_EQ(target.getType(), original.getType());
        EXPECT_EQ(target.asString(), original.asString());
        EXPECT_EQ(source.getType(), Type::NONE);
    }
}

TEST(Value, SelfAssignmentChangesNothing) {
    Value value(ValueMap{{"a", Value("b")}});
    Value& alias = value;
    // Copy and move from the same object leave the map and its dump unchanged.
    value = alias;
    EXPECT_EQ(value.getDescription(), "\n{\n\ta: b\n}\n");
    value = std::move(alias);
    EXPECT_EQ(value.getDescription(), "\n{\n\ta: b\n}\n");
}

// Assigning from a value held inside the target: the source must be read
// before the target's old contents, which hold it, are freed.
TEST(Value, AssignsFromAValueNestedInsideItself) {
    const std::string innerDump = "\n{\n\tinner: 1\n}\n";
    auto makeOuter = [] {
        return Value(ValueMap{{"k", Value(ValueMap{{"inner", Value(1)}})}, {"text", Value("word")}});
    };

    Value copied = makeOuter();
    // The entry referenced here belongs to the target's own map, which the assignment replaces.
    copied = copied.asValueMap()["k"];
    EXPECT_EQ(copied.getDescription(), innerDump);

    // A map whose only entry is the source.
    Value onlyEntryCopied(ValueMap{{"k", Value(ValueMap{{"inner", Value(1)}})}});
    onlyEntryCopied = onlyEntryCopied.asValueMap()["k"];
    EXPECT_EQ(onlyEntryCopied.getDescription(), innerDump);

    Value moved = makeOuter();
    moved = std::move(moved.asValueMap()["k"]);
    EXPECT_EQ(moved.getDescription(), innerDump);

    Value textCopied = makeOuter();
    textCopied = textCopied.asValueMap()["text"];
    EXPECT_EQ(textCopied.asString(), "word");

    Value textMoved = makeOuter();
    textMoved = std::move(textMoved.asValueMap()["text"]);
    EXPECT_EQ(textMoved.asString(), "word");

    Value list(ValueVector{Value(ValueVector{Value(5)}), Value(6)});
    // The same case for a vector element, and below for an int-key map entry.
    list = list.asValueVector()[0];
    EXPECT_EQ(list.getDescription(), "\n[\n\t0: 5\n]\n");

    Value keyed(ValueMapIntKey{{1, Value(ValueMapIntKey{{2, Value("two")}})}});
    keyed = keyed.asIntKeyMap().at(1);
    EXPECT_EQ(keyed.getDescription(), "\n{\n\t2: two\n}\n");
}

TEST(Value, AssignsItsContainerToAValueInsideIt) {
    Value outer(ValueMap{{"k", Value(1)}});
    Value& inner = outer.asValueMap()["k"];
    // The entry takes a copy of outer as it was, {k: 1}, and outer then holds that copy under k.
    inner = outer;
    EXPECT_EQ(outer.getDescription(), "\n{\n\tk: \n\t{\n\t\tk: 1\n\t}\n}\n");
}

TEST(Value, ClearForgetsPayloadAndContainers) {
    Value value(ValueMap{{"a", Value(1)}});
    // clear drops both the payload and the map, so the const accessor is back to the shared empty
    // one.
    value.clear();
    EXPECT_EQ(value.getType(), Type::NONE);
    EXPECT_EQ(&std::as_const(value).asValueMap(), &Value::Null.asValueMap());
    EXPECT_EQ(value.asInt(), 0);
}

TEST(Value, DescriptionDumpsNestedValuesWithTabs) {
    // The format is a newline, the value and a newline. Containers open with [ or {. Each entry
    // goes on its own line as key: value, one tab deeper per level, with vector keys as indices. A
    // nested container starts on the line after its key.
    const struct {
        const char* name;
        Value value;
        const char* description;
    } cases[] = {
        {"integer", Value(5), "\n5\n"},
        {"float", Value(1.5f), "\n1.5000000\n"},
        {"none", Value(), "\n\n"},
        {"vector", Value(ValueVector{Value(1), Value("x")}), "\n[\n\t0: 1\n\t1: x\n]\n"},
        {"map", Value(ValueMap{{"a", Value(1)}}), "\n{\n\ta: 1\n}\n"},
        {"int-key map", Value(ValueMapIntKey{{3, Value(true)}}), "\n{\n\t3: true\n}\n"},
        {"vector in a map", Value(ValueMap{{"v", Value(ValueVector{Value(1)})}}),
         "\n{\n\tv: \n\t[\n\t\t0: 1\n\t]\n}\n"},
        {"empty map in a vector", Value(ValueVector{Value(ValueMap{})}), "\n[\n\t0: \n\t{\n\t}\n]\n"},
        {"three levels", Value(ValueVector{Value(ValueVector{Value(ValueVector{Value(0.5)})})}),
         "\n[\n\t0: \n\t[\n\t\t0: \n\t\t[\n\t\t\t0: 0.5000000000000000\n\t\t]\n\t]\n]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.getDescription(), c.description);
    }
}

}  // namespace
