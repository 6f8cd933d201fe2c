#include "tessera/2d/QuadVertices.h"

#include <cstddef>

#include "tessera/2d/GLProgram.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"

namespace tessera {

namespace {

constexpr GLsizei kVertexStride = sizeof(V3F_C4B_T2F);

const GLvoid* bufferOffset(size_t bytes) {
    return reinterpret_cast<const GLvoid*>(bytes);
}

}  // namespace

void fillQuadIndices(GLushort* indices, int quadCount) {
    for (int quad = 0; quad < quadCount; ++quad) {
        const auto first = static_cast<GLushort>(quad * 4);
        GLushort* quadIndices = &indices[quad * 6];
        quadIndices[0] = first;
        quadIndices[1] = static_cast<GLushort>(first + 1);
        quadIndices[2] = static_cast<GLushort>(first + 2);
        quadIndices[3] = static_cast<GLushort>(first + 3);
        quadIndices[4] = static_cast<GLushort>(first + 2);
        quadIndices[5] = static_cast<GLushort>(first + 1);
    }
}

void setQuadVertexAttribPointers() {
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, kVertexStride,
                          bufferOffset(offsetof(V3F_C4B_T2F, texCoords)));
}

}  // namespace tessera
