#include "support/EngineFixture.h"

#include "tessera/2d/platform/GLViewProtocol.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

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
    // The matrix stacks and the touch slots are process-wide; each test
    // starts from fresh ones.
    tmGLFreeAll();
    tessera::GLViewProtocol::resetTouchState();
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
