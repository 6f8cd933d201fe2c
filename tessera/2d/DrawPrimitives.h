#pragma once

namespace tessera {

// Releases the primitive-drawing module's shared program and marks the
// module uninitialised; the director's purge calls it.
void drawPrimitivesFree();

}  // namespace tessera
