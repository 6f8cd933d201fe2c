#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/tmMat4.h"

namespace tessera {

struct UniformValueEntry;

// An OpenGL ES 2.0 program: a vertex and a fragment shader behind a fixed
// header of built-in uniforms, with fixed attribute slots and a cache of the
// last value sent to each uniform so that unchanged values cost no GL call.
// Main thread only.
class GLProgram : public Ref {
public:
    enum VertexAttrib {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
    };

    // Bits for GL::enableVertexAttribs.
    enum VertexAttribFlag : uint32_t {
        VERTEX_ATTRIB_FLAG_NONE = 0,
        VERTEX_ATTRIB_FLAG_POSITION = 1 << 0,
        VERTEX_ATTRIB_FLAG_COLOR = 1 << 1,
        VERTEX_ATTRIB_FLAG_TEX_COORD = 1 << 2,
        VERTEX_ATTRIB_FLAG_POS_COLOR_TEX =
            VERTEX_ATTRIB_FLAG_POSITION | VERTEX_ATTRIB_FLAG_COLOR | VERTEX_ATTRIB_FLAG_TEX_COORD,
    };

    // The built-in uniforms, in the order of their locations.
    enum BuiltinUniform {
        UNIFORM_P_MATRIX,
        UNIFORM_MV_MATRIX,
        UNIFORM_MVP_MATRIX,
        UNIFORM_TIME,
        UNIFORM_SIN_TIME,
        UNIFORM_COS_TIME,
        UNIFORM_RANDOM01,
        UNIFORM_SAMPLER,
        UNIFORM_MAX,
    };

    static const char* const UNIFORM_NAME_P_MATRIX;
    static const char* const UNIFORM_NAME_MV_MATRIX;
    static const char* const UNIFORM_NAME_MVP_MATRIX;
    static const char* const UNIFORM_NAME_TIME;
    static const char* const UNIFORM_NAME_SIN_TIME;
    static const char* const UNIFORM_NAME_COS_TIME;
    static const char* const UNIFORM_NAME_RANDOM01;
    static const char* const UNIFORM_NAME_SAMPLER;

    static const char* const ATTRIBUTE_NAME_POSITION;
    static const char* const ATTRIBUTE_NAME_COLOR;
    static const char* const ATTRIBUTE_NAME_TEX_COORD;

    // Declared ahead of every source: the built-in uniforms but the sampler,
    // which a source that samples declares itself.
    static const char* const BUILTIN_HEADER;

    GLProgram() = default;
    ~GLProgram() override;

    virtual std::string description() const;

    // Creates the program and compiles and attaches the shaders given; false
    // when a compilation fails.
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Compiles one shader behind the precision line and the built-in header.
    // A shader that does not compile ends the process after its source and
    // the compiler's log have been logged.
    bool compileShader(GLuint* shader, GLenum type, const char* source);
    void bindAttribLocation(const char* attributeName, GLuint index);
    // Links and drops both shaders; false, with the linker's log logged, when
    // the program does not link.
    bool link();
    // Reads the built-in uniforms' locations and points the sampler at unit 0.
    void updateUniforms();
    void use();

    void setUniformLocationWith1i(GLint location, GLint value);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count);
    // Sends the built-in uniforms the program uses: projection (the top of the
    // projection stack), model-view, their product, time and random values.
    void setUniformsForBuiltins(const tmMat4& modelView);

    GLuint getProgram() const { return _program; }

private:
    enum Flag : uint32_t {
        FLAG_USES_TIME = 1 << 0,
        FLAG_USES_MVP = 1 << 1,
        FLAG_USES_MV = 1 << 2,
        FLAG_USES_P = 1 << 3,
        FLAG_USES_RANDOM = 1 << 4,
    };

    // True when the bytes differ from those last sent to the location, which
    // then remembers them; false for an absent uniform (location -1).
    bool updateUniformLocation(GLint location, const void* data, size_t length);
    void freeUniformValueCache();

    GLuint _program = 0;
    GLuint _vertShader = 0;
    GLuint _fragShader = 0;
    GLint _builtInUniforms[UNIFORM_MAX] = {};
    UniformValueEntry* _hashForUniforms = nullptr;
    uint32_t _flags = 0;
};

}  // namespace tessera
