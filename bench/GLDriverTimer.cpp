/*
 * Accumulates the time spent inside GL driver calls in one process-wide nanosecond counter. Each
 * timed entry point puts a DriverSpan on its stack, calls the real function, and adds the elapsed
 * monotonic time when the span ends. installDriverTimers swaps the OES vertex-array binder in the
 * engine's extension table. Core GL functions reach the timed wrappers through linker wrapping.
 * Callers reset the counter before a stretch of work and read it after.
 */
#include "bench/GLDriverTimer.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <ctime>

#include "tessera/2d/GLExtensions.h"

namespace bench {

namespace {

// Nanoseconds summed over every span since the last resetDriverTime.
int64_t spent = 0;
PFNGLBINDVERTEXARRAYOESPROC realBindVertexArray = nullptr;

// Whole seconds are scaled to nanoseconds before the fraction is added, so 2 s and 500 ns give
// 2000000500.
int64_t now() {
    timespec reading{};
    clock_gettime(CLOCK_MONOTONIC, &reading);
    return static_cast<int64_t>(reading.tv_sec) * 1000000000 + reading.tv_nsec;
}

// Adds the time from its construction to its destruction to the driver's.
class DriverSpan {
public:
    DriverSpan() : _start(now()) {}
    ~DriverSpan() { spent += now() - _start; }

private:
    int64_t _start;
};

void GL_APIENTRY timedBindVertexArray(GLuint array) {
    // The span ends only after the real call returns, so the whole call is counted.
    DriverSpan span;
    realBindVertexArray(array);
}

}  // namespace

void installDriverTimers() {
    tessera::GLExtensions& extensions = tessera::glExtensions();
    // The real pointer is kept before the swap because afterwards the table holds only the timed
    // one. Call this once: a second call would make the timer forward to itself.
    realBindVertexArray = extensions.bindVertexArray;
    extensions.bindVertexArray = timedBindVertexArray;
}

void resetDriverTime() {
    spent = 0;
}

int64_t driverNanoseconds() {
    return spent;
}

}  // namespace bench

// The linker sends the program's calls of glX here (--wrap=glX, listed in
// bench/CMakeLists.txt) and __real_glX to the GL library.
#define TE_TIME_GL(name, parameters, arguments) \
    extern "C" void __real_##name parameters;   \
    extern "C" void __wrap_##name parameters {  \
        bench::DriverSpan span;                 \
        __real_##name arguments;                \
    }

TE_TIME_GL(glUseProgram, (GLuint program), (program))
TE_TIME_GL(glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
TE_TIME_GL(glEnable, (GLenum capability), (capability))
TE_TIME_GL(glDisable, (GLenum capability), (capability))
TE_TIME_GL(glActiveTexture, (GLenum texture), (texture))
TE_TIME_GL(glBindTexture, (GLenum target, GLuint texture), (target, texture))
TE_TIME_GL(glEnableVertexAttribArray, (GLuint index), (index))
TE_TIME_GL(glDisableVertexAttribArray, (GLuint index), (index))
TE_TIME_GL(glVertexAttribPointer,
           (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),
           (index, size, type, normalized, stride, pointer))
TE_TIME_GL(glUniform1i, (GLint location, GLint v0), (location, v0))
TE_TIME_GL(glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3),
           (location, v0, v1, v2, v3))
TE_TIME_GL(glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),
           (location, count, transpose, value))
TE_TIME_GL(glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))
TE_TIME_GL(glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),
           (target, size, data, usage))
TE_TIME_GL(glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),
           (target, offset, size, data))
TE_TIME_GL(glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
           (mode, count, type, indices))
