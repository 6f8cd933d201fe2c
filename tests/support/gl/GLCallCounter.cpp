/*
 * Counts calls of a fixed set of GL functions into one table while a GLCallCounter lives. The
 * linker wraps each listed glX so that its __wrap_glX bumps that call's slot and then calls the
 * real function. The OES vertex-array bind is reached through the engine's extension table rather
 * than by symbol, so the counter swaps the table's pointer for a counting function while it lives.
 * The table, the on/off flag and the saved pointer are file-wide, so the wrappers count only
 * between a counter's construction and its destruction. Uploads through glBufferSubData are also
 * handed to BufferUploadRecorder.
 */
#include "support/gl/GLCallCounter.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <array>
#include <cstddef>

#include "support/gl/BufferUploadRecorder.h"
#include "tessera/2d/GLExtensions.h"

namespace testing_support {

namespace {

// One slot per GLCall value below Count, indexed by casting the enum, so the enum's order and this
// size must stay in step.
std::array<int, static_cast<size_t>(GLCall::Count)> counts{};
// The wrappers are linked in for the whole binary and always run, so this flag alone decides
// whether a call is counted; it is off before the first counter and after each one ends.
bool counting = false;
// The table's own entry, saved on construction so the counting function can forward to it and the
// destructor can put it back.
PFNGLBINDVERTEXARRAYOESPROC realBindVertexArray = nullptr;

void note(GLCall call) {
    if (counting) {
        ++counts[static_cast<size_t>(call)];
    }
}

// Installed only after the constructor has saved the real entry, so the forward below has a
// target.
void GL_APIENTRY countingBindVertexArray(GLuint array) {
    note(GLCall::BindVertexArrayOES);
    realBindVertexArray(array);
}

}  // namespace

// The real pointer is saved before it is replaced, and the counts are zeroed before counting
// starts, so numbers left by an earlier counter don't carry over.
GLCallCounter::GLCallCounter() {
    tessera::GLExtensions& extensions = tessera::glExtensions();
    realBindVertexArray = extensions.bindVertexArray;
    extensions.bindVertexArray = countingBindVertexArray;
    reset();
    counting = true;
}

// Counting stops before the table is restored; after this, binds through the table go straight to
// the saved function.
GLCallCounter::~GLCallCounter() {
    counting = false;
    tessera::GLExtensions& extensions = tessera::glExtensions();
    extensions.bindVertexArray = realBindVertexArray;
}

int GLCallCounter::count(GLCall call) const {
    return counts[static_cast<size_t>(call)];
}

// Zeroes every slot without stopping counting, so later calls count from zero.
void GLCallCounter::reset() {
    counts.fill(0);
}

}  // namespace testing_support

using testing_support::GLCall;
using testing_support::note;

// The linker sends the program's calls of glX here (--wrap=glX) and
// __real_glX to the GL library.
#define TE_WRAP_GL(name, call, parameters, arguments) \
    extern "C" void __real_##name parameters;         \
    extern "C" void __wrap_##name parameters {        \
        note(GLCall::call);                           \
        __real_##name arguments;                      \
    }

// Each line gives one wrapper: the parameter list declares __real_ and __wrap_, and the argument
// list forwards them. The call is counted before the real call is made.
TE_WRAP_GL(glUseProgram, UseProgram, (GLuint program), (program))
TE_WRAP_GL(glDeleteProgram, DeleteProgram, (GLuint program), (program))
TE_WRAP_GL(glBlendFunc, BlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TE_WRAP_GL(glEnable, Enable, (GLenum capability), (capability))
TE_WRAP_GL(glDisable, Disable, (GLenum capability), (capability))
TE_WRAP_GL(glActiveTexture, ActiveTexture, (GLenum texture), (texture))
TE_WRAP_GL(glBindTexture, BindTexture, (GLenum target, GLuint texture), (target, texture))
TE_WRAP_GL(glDeleteTextures, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
TE_WRAP_GL(glEnableVertexAttribArray, EnableVertexAttribArray, (GLuint index), (index))
TE_WRAP_GL(glDisableVertexAttribArray, DisableVertexAttribArray, (GLuint index), (index))
TE_WRAP_GL(glVertexAttribPointer, VertexAttribPointer,
           (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
           (index, size, type, normalized, stride, pointer))
TE_WRAP_GL(glUniform1i, Uniform1i, (GLint location, GLint v0), (location, v0))
TE_WRAP_GL(glUniform4f, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
           (location, v0, v1, v2, v3))
TE_WRAP_GL(glUniformMatrix4fv, UniformMatrix4fv,
           (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
           (location, count, transpose, value))
TE_WRAP_GL(glBindBuffer, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))
TE_WRAP_GL(glBufferData, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
           (target, size, data, usage))
// Also hands the bytes to the recorder of uploads, while one lives.
extern "C" void __real_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
// The order is counter, then recorder, then driver, so the recorder sees the bytes before GL
// receives them.
extern "C" void __wrap_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    note(GLCall::BufferSubData);
    testing_support::BufferUploadRecorder::note(target, offset, size, data);
    __real_glBufferSubData(target, offset, size, data);
}
// DrawElements is the last GLCall before BindVertexArrayOES, which is counted through the table
// swap instead.
TE_WRAP_GL(glDrawElements, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
           (mode, count, type, indices))
