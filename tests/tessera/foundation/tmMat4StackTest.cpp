/*
 * Drives the growable matrix stack directly: its starting capacity, growth when a push fills it,
 * pop at the bounds, and release. The fixture initializes the stack before each test and releases
 * it after. The release test also calls release itself, so releasing an already released stack
 * must do no harm.
 */
#include "tessera/foundation/tmMat4Stack.h"

#include <gtest/gtest.h>

namespace {

tmMat4 marked(float mark) {
    tmMat4 m;
    tmMat4Identity(&m);
    m.mat[12] = mark;
    return m;
}

class tmMat4StackTest : public ::testing::Test {
protected:
    void SetUp() override { tmMat4StackInitialize(&stack); }
    void TearDown() override { tmMat4StackRelease(&stack); }

    tmMat4Stack stack;
};

TEST_F(tmMat4StackTest, NewStackIsEmptyWithRoomForThirty) {
    EXPECT_EQ(stack.number, 0);
    EXPECT_EQ(stack.capacity, 30);
    EXPECT_EQ(stack.top, nullptr);
}

// The pushed matrix is the old top itself, as tmGLPushMatrix passes it, so the
// copy must be made before the block moves.
TEST_F(tmMat4StackTest, ThirtiethPushGrowsByFiftyAndKeepsTheMatrices) {
    // 29 pushes leave one free slot, so no growth yet.
    for (int i = 0; i < 29; ++i) {
        const tmMat4 m = marked(static_cast<float>(i));
        tmMat4StackPush(&stack, &m);
    }
    EXPECT_EQ(stack.capacity, 30);

    // Growth happens on the push that brings the count up to the capacity and adds 50 slots, so 30
    // becomes 80.
    tmMat4StackPush(&stack, stack.top);

    EXPECT_EQ(stack.number, 30);
    EXPECT_EQ(stack.capacity, 80);
    EXPECT_EQ(stack.top, &stack.items[29]);
    // The new entry carries tag 28 from the old top, and all 29 entries below keep their tags
    // through the growth.
    EXPECT_EQ(stack.top->mat[12], 28);
    for (int i = 0; i < 29; ++i) {
        EXPECT_EQ(stack.items[i].mat[12], i);
    }
}

TEST_F(tmMat4StackTest, PopPointsTheTopAtTheMatrixBelow) {
    const tmMat4 first = marked(1);
    const tmMat4 second = marked(2);
    tmMat4StackPush(&stack, &first);
    tmMat4StackPush(&stack, &second);

    // Pop reports success and leaves top at items[number - 1], or null once the count reaches
    // zero.
    EXPECT_TRUE(tmMat4StackPop(&stack));
    EXPECT_EQ(stack.number, 1);
    EXPECT_EQ(stack.top->mat[12], 1);

    EXPECT_TRUE(tmMat4StackPop(&stack));
    EXPECT_EQ(stack.number, 0);
    EXPECT_EQ(stack.top, nullptr);
}

TEST_F(tmMat4StackTest, PopOfAnEmptyStackChangesNothing) {
    // An empty pop returns false instead of going below zero, and the next push still lands in
    // items[0].
    EXPECT_FALSE(tmMat4StackPop(&stack));
    EXPECT_EQ(stack.number, 0);
    EXPECT_EQ(stack.top, nullptr);

    const tmMat4 m = marked(7);
    tmMat4StackPush(&stack, &m);
    EXPECT_EQ(stack.top, &stack.items[0]);
}

TEST_F(tmMat4StackTest, ReleaseZeroesTheCounts) {
    const tmMat4 m = marked(1);
    tmMat4StackPush(&stack, &m);
    tmMat4StackRelease(&stack);
    EXPECT_EQ(stack.number, 0);
    EXPECT_EQ(stack.capacity, 0);
    EXPECT_EQ(stack.top, nullptr);
    EXPECT_EQ(stack.items, nullptr);
}

}  // namespace
