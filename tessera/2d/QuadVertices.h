#pragma once

#include <GLES2/gl2.h>

namespace tessera {

// The indices of `quadCount` quads of four vertices each: quad i is the
// triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1).
void fillQuadIndices(GLushort* indices, int quadCount);

// Points the position, colour and texture-coordinate attributes at the
// V3F_C4B_T2F vertices of the bound array buffer, from its start.
void setQuadVertexAttribPointers();

}  // namespace tessera
