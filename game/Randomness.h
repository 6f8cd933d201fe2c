#pragma once

// The game draws its random numbers as rand() % n, over the engine's own
// generator (tessera::RandomGenerator), which draws the C library's sequence.
// This reseeds it with the current time in whole seconds, read from the clock
// that times the frames, so that a run on a fake clock draws the same numbers
// every time.
void reseedRandomWithCurrentTime();

// One draw, as rand(): 0 to 2147483647.
int randomNumber();

// A random fraction in [0, 1): one draw divided by the generator's range,
// 2^31.
double randomFraction();

// A random pause in seconds: a fraction from one draw, then a whole number of
// seconds below `wholeSecondChoices` from the next (draw % choices).
double randomPauseSeconds(int wholeSecondChoices);
