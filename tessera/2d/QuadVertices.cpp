/*
 * Uploads quads of interleaved V3F_C4B_T2F vertices and their indices into two GL buffers:
 * buffers[0] holds the vertices, buffers[1] the indices. fillQuadIndices writes six indices a
 * quad, two triangles over its four vertices. fillQuadBuffers only fills the buffers.
 * makeQuadVertexArray also records the attribute layout and the index buffer in a new vertex array
 * object. setQuadVertexAttribPointers must run while the vertex buffer is bound, since its offsets
 * are into that buffer.
 */
#include "tessera/2d/QuadVertices.h"

#include "tessera/2d/GLExtensions.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"

namespace tessera {

namespace {

constexpr GLsizei kVertexStride = sizeof(V3F_C4B_T2F);

GLsizeiptr quadBytes(int quadCount) {
    return static_cast<GLsizeiptr>(sizeof(V3F_C4B_T2F_Quad) * static_cast<size_t>(quadCount));
}

GLsizeiptr indexBytes(int quadCount) {
    return static_cast<GLsizeiptr>(sizeof(GLushort) * kIndicesPerQuad * static_cast<size_t>(quadCount));
}

}  // namespace

// For quad 2, first is 8 and the indices are 8, 9, 10, 11, 10, 9: triangles (8, 9, 10) and (11,
// 10, 9). Indices are 16-bit, so they reach every vertex only up to 16384 quads, whose last index
// is 65535.
void fillQuadIndices(GLushort* indices, int quadCount) {
    for (int quad = 0; quad < quadCount; ++quad) {
        const auto first = static_cast<GLushort>(quad * 4);
        GLushort* quadIndices = &indices[quad * kIndicesPerQuad];
        quadIndices[0] = first;
        quadIndices[1] = static_cast<GLushort>(first + 1);
        quadIndices[2] = static_cast<GLushort>(first + 2);
        quadIndices[3] = static_cast<GLushort>(first + 3);
        quadIndices[4] = static_cast<GLushort>(first + 2);
        quadIndices[5] = static_cast<GLushort>(first + 1);
    }
}

// The stride is a whole vertex, so the three attributes interleave. Colours are normalised bytes,
// so 255 reads as 1.0.
void setQuadVertexAttribPointers() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, texCoords)));
}

void fillQuadBuffers(const GLuint buffers[2], const V3F_C4B_T2F_Quad* quads, const GLushort* indices,
                     int quadCount) {
    // No vertex array is bound, so binding the index buffer below changes no vertex array object's
    // state.
    GL::bindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    // Vertices are dynamic, refilled as quads change; the indices are static.
    glBufferData(GL_ARRAY_BUFFER, quadBytes(quadCount), quads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(quadCount), indices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

GLuint makeQuadVertexArray(const GLuint buffers[2], const V3F_C4B_T2F_Quad* quads, const GLushort* indices,
                           int quadCount) {
    GLuint vertexArray = 0;
    glExtensions().genVertexArrays(1, &vertexArray);
    // Bound before the buffers, so that the enabled attributes, their pointers and the index
    // buffer are recorded in it.
    GL::bindVAO(vertexArray);

    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, quadBytes(quadCount), quads, GL_DYNAMIC_DRAW);
    // Directly, not through the state cache: these belong to the vertex array object.
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_POSITION);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_COLOR);
    glEnableVertexAttribArray(GLProgram::VERTEX_ATTRIB_TEX_COORD);
    setQuadVertexAttribPointers();

    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indexBytes(quadCount), indices, GL_STATIC_DRAW);

    // The vertex array object keeps its index buffer: it is unbound first.
    GL::bindVAO(0);
    // Nothing here deletes the vertex array; the returned name is the only handle to it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return vertexArray;
}

}  // namespace tessera
