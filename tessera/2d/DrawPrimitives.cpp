/*
 * Holds the primitive module's shared program; a second free finds it null and only clears the
 * flag again.
 */
#include "tessera/2d/DrawPrimitives.h"

#include "tessera/2d/GLProgram.h"

namespace tessera {

namespace {
GLProgram* shader = nullptr;
bool initialized = false;
}  // namespace

void drawPrimitivesFree() {
    if (shader != nullptr) {
        shader->release();
        shader = nullptr;
    }
    initialized = false;
}

}  // namespace tessera
