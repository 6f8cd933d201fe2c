#pragma once

// The game draws its random numbers as rand() % n from the C library's
// generator. This reseeds it with the current time in whole seconds, read from
// the clock that times the frames, so that a run on a fake clock draws the
// same numbers every time.
void reseedRandomWithCurrentTime();

// A random fraction in [0, 1): one rand() divided by the generator's range,
// 2^31.
double randomFraction();
