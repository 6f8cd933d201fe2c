/*
 * Tests tessera::Data, a byte buffer with its own size that owns its bytes. dataOf builds a Data
 * by copying a string's bytes, and textOf reads them back for comparison. heapBlockOf makes a
 * malloc'd block for fastSet, which takes a block over instead of copying it. The tests cover the
 * empty state, copying from outside and from its own bytes, taking blocks over, and deep copy and
 * move, including assignment to itself through a reference.
 */
#include "tessera/foundation/Data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

tessera::Data dataOf(const std::string& text) {
    tessera::Data data;
    data.copy(reinterpret_cast<const unsigned char*>(text.data()), static_cast<ssize_t>(text.size()));
    return data;
}

std::string textOf(const tessera::Data& data) {
    return std::string(reinterpret_cast<const char*>(data.getBytes()), static_cast<size_t>(data.getSize()));
}

// Not null-terminated: only text.size() bytes are copied, because Data keeps its own size.
unsigned char* heapBlockOf(const std::string& text) {
    auto* block = static_cast<unsigned char*>(std::malloc(text.size()));
    std::memcpy(block, text.data(), text.size());
    return block;
}

TEST(Data, StartsEmptyAndNullIsEmpty) {
    tessera::Data data;
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
    EXPECT_TRUE(tessera::Data::Null.isNull());
}

TEST(Data, CopyTakesItsOwnCopyOfTheBytes) {
    std::string source = "bytes";
    tessera::Data data = dataOf(source);
    source[0] = 'X';
    EXPECT_EQ(textOf(data), "bytes");
    EXPECT_FALSE(data.isNull());
}

TEST(Data, CopyOfNothingLeavesItEmptyAndFreesWhatItHeld) {
    tessera::Data data = dataOf("held");
    // A size of 0 ignores the pointer and frees the bytes already held.
    data.copy(reinterpret_cast<const unsigned char*>("ignored"), 0);
    EXPECT_TRUE(data.isNull());
    EXPECT_EQ(data.getBytes(), nullptr);
    EXPECT_EQ(data.getSize(), 0);
}

TEST(Data, CopyMayTakeItsOwnBytes) {
    tessera::Data data = dataOf("abcdef");
    // The source lies inside the buffer being replaced, so the three bytes from offset 2, "cde",
    // must be read before the old buffer goes.
    data.copy(data.getBytes() + 2, 3);
    EXPECT_EQ(textOf(data), "cde");
}

TEST(Data, FastSetTakesTheBlockAndFreesTheOldOne) {
    tessera::Data data = dataOf("old");
    unsigned char* block = heapBlockOf("new");
    data.fastSet(block, 3);
    EXPECT_EQ(data.getBytes(), block);
    EXPECT_EQ(textOf(data), "new");
    // Setting the block already held, with a smaller size, keeps that block, and its first two
    // bytes remain.
    data.fastSet(block, 2);
    EXPECT_EQ(textOf(data), "ne");
}

TEST(Data, BytesWithSizeZeroCountAsEmpty) {
    tessera::Data data;
    // Non-null bytes with a size of 0 still count as null, and clear then drops the block.
    data.fastSet(heapBlockOf("x"), 0);
    EXPECT_TRUE(data.isNull());
    data.clear();
    EXPECT_EQ(data.getBytes(), nullptr);
}

TEST(Data, CopiesAreDeep) {
    tessera::Data original = dataOf("deep");
    tessera::Data constructed(original);
    tessera::Data assigned = dataOf("replaced");
    assigned = original;
    for (const tessera::Data* copy : {&constructed, &assigned}) {
        EXPECT_NE(copy->getBytes(), original.getBytes());
        EXPECT_EQ(textOf(*copy), "deep");
    }
    // Assigning through a reference to itself must keep the content, not free it before copying.
    tessera::Data& alias = assigned;
    assigned = alias;
    EXPECT_EQ(textOf(assigned), "deep");
}

TEST(Data, MovesHandTheBytesOverAndLeaveTheSourceEmpty) {
    tessera::Data source = dataOf("moved");
    // Kept so the checks can confirm the move hands over this same block rather than a copy.
    const unsigned char* bytes = source.getBytes();
    tessera::Data constructed(std::move(source));
    EXPECT_EQ(constructed.getBytes(), bytes);
    EXPECT_TRUE(source.isNull());

    tessera::Data assigned = dataOf("dropped");
    assigned = std::move(constructed);
    EXPECT_EQ(assigned.getBytes(), bytes);
    EXPECT_EQ(textOf(assigned), "moved");
    EXPECT_TRUE(constructed.isNull());

    tessera::Data& alias = assigned;
    assigned = std::move(alias);
    EXPECT_EQ(textOf(assigned), "moved");
}

}  // namespace
