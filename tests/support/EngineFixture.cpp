#include "support/EngineFixture.h"

namespace testing_support {

void resetDirector() {
    tessera::Director* director = tessera::Director::getInstance();
    director->end();
    director->mainLoop();
}

void EngineFixture::SetUp() {
    host::setCurrentClock(&clock);
    director = tessera::Director::getInstance();
}

void EngineFixture::TearDown() {
    resetDirector();
    host::setCurrentClock(nullptr);
}

void EngineFixture::step(int ticks) {
    clock.advanceTicks(ticks);
    tessera::Director::getInstance()->mainLoop();
}

void EngineFixture::steps(int count) {
    for (int index = 0; index < count; ++index) {
        step();
    }
}

}  // namespace testing_support
