#pragma once

#include <cstdlib>
#include <mutex>

namespace tessera {

// The random numbers of the engine and the game. Seeded alike, it draws the
// very sequence of the C library's rand(), whose numbers the game's rules are
// written in, but over a state of its own: a library that calls rand() on a
// thread of its own cannot take numbers out of the game's sequence.
class RandomGenerator {
public:
    static constexpr int kLargestValue = 2147483647;

    // The engine's and the game's one generator, seeded with 1 as rand() is
    // before any srand().
    static RandomGenerator& shared();

    explicit RandomGenerator(unsigned int seed = 1);
    RandomGenerator(const RandomGenerator&) = delete;
    RandomGenerator& operator=(const RandomGenerator&) = delete;

    // As srand(seed).
    void reseed(unsigned int seed);
    // With the current time in whole seconds, read from the clock that times
    // the frames, so that a run on a fake clock draws the same every time.
    void reseedWithCurrentTime();
    // As rand(): 0 to kLargestValue. Safe from any thread.
    int draw();

private:
    // The C library's own generator has 128 bytes of state.
    static constexpr size_t kStateBytes = 128;

    std::mutex _mutex;
    random_data _data{};
    char _state[kStateBytes]{};
};

}  // namespace tessera
