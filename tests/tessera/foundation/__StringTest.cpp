/*
 * Checks the autoreleased string type: formatted creation and its length cap, byte-wise equality,
 * cloning and visitor dispatch. Each test leaves the strings it creates in the current autorelease
 * pool, and the fixture empties that pool afterwards, so no test releases them itself.
 */
#include "tessera/foundation/__String.h"

#include <gtest/gtest.h>

#include <string>

#include "support/TrackedRef.h"
#include "tessera/foundation/DataVisitor.h"
#include "tessera/foundation/PoolManager.h"

namespace {

class StringTest : public ::testing::Test {
protected:
    // Clearing the pool after every test releases the strings that test made, and keeps the
    // pool-membership checks in later tests from seeing leftovers.
    void TearDown() override { tessera::PoolManager::getInstance()->getCurrentPool()->clear(); }
};

bool isAutoreleased(tessera::Ref* object) {
    return tessera::PoolManager::getInstance()->getCurrentPool()->contains(object);
}

TEST_F(StringTest, CreateWithFormatFormatsAndAutoreleases) {
    tessera::__String* string = tessera::__String::createWithFormat("%d-%s", 7, "x");
    EXPECT_STREQ(string->getCString(), "7-x");
    // A count of one together with pool membership means the pool holds the only reference.
    EXPECT_EQ(string->getReferenceCount(), 1u);
    EXPECT_TRUE(isAutoreleased(string));
}

TEST_F(StringTest, CreateWithFormatCutsTextAt102399Bytes) {
    const std::string longText(150000, 'q');
    tessera::__String* string = tessera::__String::createWithFormat("%s", longText.c_str());
    // 150000 input bytes come back as exactly 102399, so longer output is cut short rather than
    // rejected.
    EXPECT_EQ(std::string(string->getCString()), std::string(102399, 'q'));
}

TEST_F(StringTest, EqualOnlyToAStringWithTheSameBytes) {
    tessera::__String* ab = tessera::__String::create("ab");
    // Built with an explicit length so the embedded zero is kept; equality then depends on the
    // full length, not on where a C string would stop.
    const std::string withZero("a\0b", 3);
    // Not a string and not autoreleased, so the test releases it itself at the end.
    auto* other = new testing_support::TrackedRef();

    EXPECT_TRUE(ab->isEqual(tessera::__String::create("ab")));
    EXPECT_FALSE(ab->isEqual(tessera::__String::create("abc")));
    EXPECT_FALSE(ab->isEqual(tessera::__String::create("a")));
    EXPECT_FALSE(tessera::__String::create(withZero)->isEqual(tessera::__String::create("a")));
    EXPECT_TRUE(tessera::__String::create(withZero)->isEqual(tessera::__String::create(withZero)));
    EXPECT_FALSE(ab->isEqual(nullptr));
    EXPECT_FALSE(ab->isEqual(other));
    other->release();
}

TEST_F(StringTest, CloneIsANewAutoreleasedStringWithTheSameText) {
    tessera::__String* original = tessera::__String::create("copy me");
    tessera::__String* copy = original->clone();
    ASSERT_NE(copy, original);
    EXPECT_STREQ(copy->getCString(), "copy me");
    EXPECT_TRUE(isAutoreleased(copy));

    // Cloning through the base interface must still produce a string, which the dynamic_cast below
    // checks.
    tessera::Clonable* asClonable = original;
    auto* throughInterface = dynamic_cast<tessera::__String*>(asClonable->clone());
    ASSERT_NE(throughInterface, nullptr);
    EXPECT_TRUE(throughInterface->isEqual(original));
}

TEST_F(StringTest, AcceptVisitorHandsTheStringToTheVisitor) {
    struct RecordingVisitor : tessera::DataVisitor {
        void visit(const tessera::__String* value) override { visited = value; }
        const tessera::__String* visited = nullptr;
    };
    RecordingVisitor visitor;
    tessera::__String* string = tessera::__String::create("seen");
    string->acceptVisitor(visitor);
    EXPECT_EQ(visitor.visited, string);
}

}  // namespace
