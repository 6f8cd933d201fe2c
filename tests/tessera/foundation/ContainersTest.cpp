/*
 * Tests that RefVector, RefMap and the C-style teArray keep their elements' reference counts
 * balanced. Before each test the fixture creates three TrackedRef objects, each starting at a
 * count of 1 that the fixture owns. Each test compares counts() against an expected vector after
 * every container operation. TearDown then demands exactly 1 on each object before releasing it. A
 * container that keeps or drops a reference therefore fails there, even when the test's own checks
 * passed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "support/TrackedRef.h"
#include "tessera/foundation/RefMap.h"
#include "tessera/foundation/RefVector.h"
#include "tessera/foundation/teArray.h"

namespace {

using testing_support::TrackedRef;

// Three objects, each owned once by the test.
class ContainersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bound by reference so each slot of objects is written, not a copy of it.
        for (auto*& object : objects) {
            object = new TrackedRef();
        }
    }
    void TearDown() override {
        for (auto* object : objects) {
            // A count other than 1 means some container still holds, or has given back, one
            // reference too many, and the release below would then leak or free early.
            EXPECT_EQ(object->getReferenceCount(), 1u) << "unbalanced retain or release";
            object->release();
        }
    }

    // Reads all three counts in index order, so one EXPECT_EQ checks them together.
    std::vector<unsigned int> counts() const {
        return {objects[0]->getReferenceCount(), objects[1]->getReferenceCount(), objects[2]->getReferenceCount()};
    }

    TrackedRef* objects[3] = {};
};

TEST_F(ContainersTest, RefVectorEraseReleasesOnlyThatElementAndKeepsOrder) {
    tessera::RefVector<TrackedRef> vector;
    for (auto* object : objects) {
        // Each pushBack retains, taking every object from 1 to 2.
        vector.pushBack(object);
    }
    EXPECT_EQ(counts(), std::vector<unsigned int>({2, 2, 2}));

    // Removing index 1 drops only objects[1]'s reference (2 to 1) and shifts objects[2] down to
    // index 1.
    vector.erase(1);

    EXPECT_EQ(counts(), std::vector<unsigned int>({2, 1, 2}));
    ASSERT_EQ(vector.size(), 2u);
    EXPECT_EQ(vector.at(0), objects[0]);
    EXPECT_EQ(vector.at(1), objects[2]);
}

TEST_F(ContainersTest, RefVectorCopiesAndAssignmentsKeepCountsBalanced) {
    {
        tessera::RefVector<TrackedRef> original;
        original.pushBack(objects[0]);
        original.pushBack(objects[1]);
        // The copy retains each element again, so objects[0] and objects[1] go from 2 to 3, while
        // objects[2], never added, stays at 1.
        tessera::RefVector<TrackedRef> copy(original);
        EXPECT_EQ(counts(), std::vector<unsigned int>({3, 3, 1}));

        // Self-assignment must leave every count as it was.
        original = original;
        EXPECT_EQ(counts(), std::vector<unsigned int>({3, 3, 1}));

        tessera::RefVector<TrackedRef> assigned;
        assigned.pushBack(objects[2]);
        // Assigning drops assigned's hold on objects[2] (2 to 1) and takes one on each of copy's
        // two elements (3 to 4).
        assigned = copy;
        EXPECT_EQ(counts(), std::vector<unsigned int>({4, 4, 1}));
    }
    // Leaving the scope destroys all three vectors, which must give back every reference they
    // took.
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 1, 1}));
}

TEST_F(ContainersTest, RefVectorReplaceWithTheSameObjectKeepsItAlive) {
    bool destroyed = false;
    auto* only = new TrackedRef(&destroyed);
    tessera::RefVector<TrackedRef> vector;
    vector.pushBack(only);
    // The vector is now the only owner, at a count of 1.
    only->release();

    // Replacing an element with itself must not release it first, or the count would reach 0 and
    // the object would be destroyed before it is stored again.
    vector.replace(0, only);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(only->getReferenceCount(), 1u);

    // Replacing with a different object releases the old one, here its last reference, and retains
    // objects[0] from 1 to 2.
    vector.replace(0, objects[0]);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(counts(), std::vector<unsigned int>({2, 1, 1}));
}

TEST_F(ContainersTest, AnElementsDestructorNeverSeesItselfInTheVector) {
    tessera::RefVector<TrackedRef> vector;
    auto* dying = new TrackedRef();
    vector.pushBack(objects[0]);
    vector.pushBack(dying);
    dying->release();
    // Sentinels: if onDestroy never ran, 99 and true remain and both checks fail.
    size_t sizeSeen = 99;
    bool stillListed = true;
    dying->onDestroy = [&] {
        sizeSeen = vector.size();
        stillListed = vector.contains(dying);
    };

    // Erasing drops the vector's only reference and destroys dying, so the callback must already
    // find it removed, with size 1 and not listed.
    vector.erase(1);

    EXPECT_EQ(sizeSeen, 1u);
    EXPECT_FALSE(stillListed);
}

TEST_F(ContainersTest, RefMapInsertOverAKeyReleasesTheOldValueOnce) {
    tessera::RefMap<TrackedRef> map;
    map.insert("key", objects[0]);
    // Overwriting the key releases objects[0] (2 to 1) and retains objects[1] (1 to 2).
    map.insert("key", objects[1]);
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 2, 1}));
    EXPECT_EQ(map.at("key"), objects[1]);

    // Inserting the value already stored under the key leaves its count at 2.
    map.insert("key", objects[1]);
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 2, 1}));

    // A missing key reads as null, and erase reports false without touching any count.
    EXPECT_EQ(map.at("absent"), nullptr);
    EXPECT_FALSE(map.erase("absent"));
    EXPECT_TRUE(map.erase("key"));
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 1, 1}));
}

TEST_F(ContainersTest, RefMapClearReleasesEveryValue) {
    tessera::RefMap<TrackedRef> map;
    map.insert("a", objects[0]);
    map.insert("b", objects[1]);
    // clear releases each stored value once, taking both back to 1.
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 1, 1}));
}

TEST_F(ContainersTest, TeArrayGrowsByDoublingAndFindsTheFirstIndex) {
    // The test expects a requested capacity of 0 to give 7.
    teArray* array = teArrayNew(0);
    EXPECT_EQ(array->capacity, 7);
    // Appends alternate objects[0] and objects[1] and fill all 7 slots: objects[0] at 0, 2, 4 and
    // 6, objects[1] at 1, 3 and 5.
    for (int index = 0; index < 7; ++index) {
        teArrayAppendObject(array, objects[index % 2]);
    }
    // With count 7 equal to capacity 7, asking for one extra slot doubles the capacity to 14.
    teArrayEnsureExtraCapacity(array, 1);
    EXPECT_EQ(array->capacity, 14);

    // objects[1] occurs at 1, 3 and 5, and the first index is returned.
    EXPECT_EQ(teArrayGetIndexOfObject(array, objects[1]), 1);
    EXPECT_EQ(teArrayGetIndexOfObject(array, objects[2]), -1);
    EXPECT_FALSE(teArrayContainsObject(array, objects[2]));

    // The test expects teArrayFree to null the caller's variable. It must also release the seven
    // appended references, or TearDown's count of 1 fails.
    teArrayFree(array);
    EXPECT_EQ(array, nullptr);
}

TEST_F(ContainersTest, TeArrayAppendWithoutRoomGrowsInsteadOfOverflowing) {
    teArray* array = teArrayNew(1);
    // Capacity 1 holds one object, so the next two appends must grow the array.
    teArrayAppendObject(array, objects[0]);
    teArrayAppendObject(array, objects[1]);
    teArrayAppendObject(array, objects[2]);
    EXPECT_EQ(array->count, 3);
    EXPECT_GE(array->capacity, 3);
    teArrayFree(array);
}

TEST_F(ContainersTest, TeArrayRemovalReleasesOnlyWhenAskedAndClosesTheGap) {
    teArray* array = teArrayNew(4);
    for (auto* object : objects) {
        teArrayAppendObject(array, object);
    }

    // Passing false removes without releasing, so objects[0] keeps the append's reference (2) and
    // the test gives it back by hand.
    teArrayRemoveObjectAtIndex(array, 0, false);
    EXPECT_EQ(counts(), std::vector<unsigned int>({2, 2, 2}));
    objects[0]->release();

    // After the first removal objects[1] sits at index 0. Passing true releases it (2 to 1), and
    // objects[2] moves up to index 0.
    teArrayRemoveObjectAtIndex(array, 0, true);
    EXPECT_EQ(counts(), std::vector<unsigned int>({1, 1, 2}));
    ASSERT_EQ(array->count, 1);
    EXPECT_EQ(array->items[0], objects[2]);

    // The array still holds objects[2], so freeing it must release that last reference.
    teArrayFree(array);
}

}  // namespace
