#include "tessera/foundation/RandomGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

using tessera::RandomGenerator;

constexpr int kDraws = 10000;

// The game's rules are written in rand()'s numbers: for each seed, the
// generator draws the C library's very sequence, a reseed in the middle of
// one included. The draws of rand() in between take nothing from it.
TEST(RandomGeneratorTest, DrawsTheCLibrarysSequenceForEverySeed) {
    static_assert(RandomGenerator::kLargestValue == RAND_MAX, "rand()'s largest value");
    const unsigned int seeds[] = {0, 1, 2, 9, 1000, 1700000000, 2147483647u, UINT_MAX};
    RandomGenerator reseeded;
    for (unsigned int seed : seeds) {
        SCOPED_TRACE(seed);
        RandomGenerator generator(seed);
        reseeded.reseed(seed);
        std::srand(seed);
        for (int draw = 0; draw < kDraws; ++draw) {
            const int expected = std::rand();
            ASSERT_EQ(generator.draw(), expected) << "draw " << draw;
            ASSERT_EQ(reseeded.draw(), expected) << "draw " << draw << " after a reseed";
        }
    }
}

// Unseeded, as rand() before any srand(): the sequence of seed 1.
TEST(RandomGeneratorTest, UnseededItDrawsTheSequenceOfSeedOne) {
    RandomGenerator generator;
    EXPECT_EQ(generator.draw(), 1804289383);
    EXPECT_EQ(generator.draw(), 846930886);
    EXPECT_EQ(generator.draw(), 1681692777);
}

}  // namespace
