#pragma once

#include <gtest/gtest.h>

#include "host/clock/FakeClock.h"
#include "tessera/foundation/Director.h"

namespace testing_support {

// A fresh director on a fake clock for every test; the director is purged
// (and with it the autorelease pools), the matrix stacks are freed and the
// touch slots emptied when the test ends.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Moves the clock on by the given number of 1/60 s ticks, then runs one
    // main-loop step.
    void step(int ticks = 1);
    // Runs `count` steps of one tick each.
    void steps(int count);

    host::FakeClock clock;
    tessera::Director* director = nullptr;
};

// Destroys the current director through its own end-and-purge path.
void resetDirector();

}  // namespace testing_support
