#pragma once

namespace testing_support {

// GL calls counted in test binaries: the linker routes every call of these
// functions, from the engine and from the tests, through a counter.
enum class GLCall {
    UseProgram,
    DeleteProgram,
    BlendFunc,
    Enable,
    Disable,
    ActiveTexture,
    BindTexture,
    DeleteTextures,
    EnableVertexAttribArray,
    DisableVertexAttribArray,
    VertexAttribPointer,
    Uniform1i,
    Uniform4f,
    UniformMatrix4fv,
    BindBuffer,
    BufferData,
    BufferSubData,
    DrawElements,
    // Through the OES entry point, counted while a GLCallCounter lives.
    BindVertexArrayOES,
    Count,
};

// Counts from its construction on. Only one at a time.
class GLCallCounter {
public:
    GLCallCounter();
    ~GLCallCounter();

    int count(GLCall call) const;
    void reset();

private:
    GLCallCounter(const GLCallCounter&) = delete;
    GLCallCounter& operator=(const GLCallCounter&) = delete;
};

}  // namespace testing_support
