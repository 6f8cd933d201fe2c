#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace tessera {

// The GL state cache: remembers the current program, blend pair, bound
// textures, vertex array object and enabled vertex attribute arrays, and
// skips GL calls that would change nothing. It assumes that every GL call
// changing that state goes through it. Main thread only.
namespace GL {

constexpr int kMaxTextureUnits = 16;

void useProgram(GLuint program);
void deleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) turns blending off.
void blendFunc(GLenum sfactor, GLenum dfactor);
void bindTexture2D(GLuint textureId);
// unit: 0 .. kMaxTextureUnits - 1.
void bindTexture2DN(GLuint textureUnit, GLuint textureId);
void deleteTexture(GLuint textureId);
// Does nothing unless shareable vertex array objects are supported.
void bindVAO(GLuint vaoId);
// Binds VAO 0 first, then enables exactly the arrays whose flag bit is set:
// position 1, colour 2, texture coordinate 4.
void enableVertexAttribs(uint32_t flags);
// Forgets everything cached (the active texture unit excepted) and frees the
// matrix stacks.
void invalidateStateCache();
void setProjectionMatrixDirty();

}  // namespace GL
}  // namespace tessera
