#pragma once

#include <GLES2/gl2.h>

#include <cstddef>

namespace tessera {

struct V3F_C4B_T2F_Quad;

// Two triangles a quad.
constexpr int kIndicesPerQuad = 6;

// A byte offset into the bound buffer, as GL takes it in place of a pointer.
inline const GLvoid* bufferOffset(size_t bytes) {
    return reinterpret_cast<const GLvoid*>(bytes);
}

// The indices of `quadCount` quads of four vertices each: quad i is the
// triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1).
void fillQuadIndices(GLushort* indices, int quadCount);

// Points the position, colour and texture-coordinate attributes at the
// V3F_C4B_T2F vertices of the bound array buffer, from its start.
void setQuadVertexAttribPointers();

// Fills `buffers`, a vertex and an index buffer, with `quadCount` quads and
// their indices; leaves no vertex array object or buffer bound.
void fillQuadBuffers(const GLuint buffers[2], const V3F_C4B_T2F_Quad* quads, const GLushort* indices,
                     int quadCount);

// Makes a vertex array object that draws quads from `buffers` with the
// position, colour and texture-coordinate attributes, filling the buffers as
// fillQuadBuffers does; leaves no vertex array object or buffer bound.
GLuint makeQuadVertexArray(const GLuint buffers[2], const V3F_C4B_T2F_Quad* quads, const GLushort* indices,
                           int quadCount);

}  // namespace tessera
