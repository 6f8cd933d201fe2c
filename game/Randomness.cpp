/*
 * Thin wrappers that route the game's random draws through the engine's shared generator.
 */
#include "game/Randomness.h"

#include "tessera/foundation/RandomGenerator.h"

void reseedRandomWithCurrentTime() {
    tessera::RandomGenerator::shared().reseedWithCurrentTime();
}

int randomNumber() {
    return tessera::RandomGenerator::shared().draw();
}

double randomFraction() {
    return randomNumber() / (static_cast<double>(tessera::RandomGenerator::kLargestValue) + 1.0);
}

double randomPauseSeconds(int wholeSecondChoices) {
    const double fraction = randomFraction();
    // With fraction 0.4, a draw of 7 and 3 choices, this gives 0.4 + 1 = 1.4 seconds; choices must
    // be positive.
    return fraction + randomNumber() % wholeSecondChoices;
}
