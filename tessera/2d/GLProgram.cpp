/*
 * Wraps one GL program. initWithByteArrays creates it and compiles each given source behind a
 * precision line and the built-in uniform header. Callers bind attribute slots, then link() links
 * and deletes the shaders, and updateUniforms() looks up the built-in uniforms and flags which
 * ones exist. Every uniform setter goes through a hash keyed by location and skips the GL call
 * when the bytes match the last upload. setUniformsForBuiltins fills only the flagged built-ins,
 * using the projection stack, the given model-view matrix, the director's frame time and the
 * shared random generator.
 */
#include "tessera/2d/GLProgram.h"

#include <uthash.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tessera/2d/GLStateCache.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/RandomGenerator.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace tessera {

// One uniform's last value, keyed by its location.
struct UniformValueEntry {
    // A heap copy of the last uploaded bytes, allocated by updateUniformLocation and freed by
    // freeUniformValueCache.
    void* value;
    GLint location;
    UT_hash_handle hh;
};

const char* const GLProgram::UNIFORM_NAME_P_MATRIX = "TE_PMatrix";
const char* const GLProgram::UNIFORM_NAME_MV_MATRIX = "TE_MVMatrix";
const char* const GLProgram::UNIFORM_NAME_MVP_MATRIX = "TE_MVPMatrix";
const char* const GLProgram::UNIFORM_NAME_TIME = "TE_Time";
const char* const GLProgram::UNIFORM_NAME_SIN_TIME = "TE_SinTime";
const char* const GLProgram::UNIFORM_NAME_COS_TIME = "TE_CosTime";
const char* const GLProgram::UNIFORM_NAME_RANDOM01 = "TE_Random01";
const char* const GLProgram::UNIFORM_NAME_SAMPLER = "TE_Texture0";

const char* const GLProgram::ATTRIBUTE_NAME_POSITION = "a_position";
const char* const GLProgram::ATTRIBUTE_NAME_COLOR = "a_color";
const char* const GLProgram::ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";

// Placed in front of every shader after the precision line, so shader sources can use these
// uniforms without declaring them.
const char* const GLProgram::BUILTIN_HEADER =
    "uniform mat4 TE_PMatrix;\n"
    "uniform mat4 TE_MVMatrix;\n"
    "uniform mat4 TE_MVPMatrix;\n"
    "uniform vec4 TE_Time;\n"
    "uniform vec4 TE_SinTime;\n"
    "uniform vec4 TE_CosTime;\n"
    "uniform vec4 TE_Random01;\n"
    "//CC INCLUDES END\n\n";

namespace {

// The size of one 4x4 float matrix: 16 x 4 = 64 bytes.
constexpr size_t kMatrixBytes = sizeof(GLfloat) * 16;

std::string shaderInfoLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    // The buffer is one byte longer than GL reports and zero-filled, so the text is terminated
    // even if the driver writes no terminator.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string shaderSource(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderSource(shader, length, nullptr, text.data());
    return std::string(text.data());
}

std::string programInfoLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return std::string(text.data());
}

float random01() {
    // The result lies in [0, 1) when draw() returns values below 2^31.
    return static_cast<float>(RandomGenerator::shared().draw()) / 2147483648.0f;
}

}  // namespace

GLProgram::~GLProgram() {
    if (_program != 0) {
        GL::deleteProgram(_program);
    }
    freeUniformValueCache();
}

std::string GLProgram::description() const {
    char text[128];
    // snprintf cuts the text at 127 characters; the object's address is printed in hex.
    std::snprintf(text, sizeof(text),
                  "<GLProgram = %08zX | Program = %i, VertexShader = %i, FragmentShader = %i>",
                  reinterpret_cast<size_t>(this), static_cast<int>(_program), static_cast<int>(_vertShader),
                  static_cast<int>(_fragShader));
    return text;
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    // The shader ids are reset first, so attaching and linking touch only shaders compiled in this
    // call.
    _program = glCreateProgram();
    _vertShader = 0;
    _fragShader = 0;
    // A null source skips that stage: its id stays 0 and nothing is attached for it.
    if (vertexSource != nullptr && !compileShader(&_vertShader, GL_VERTEX_SHADER, vertexSource)) {
        return false;
    }
    if (fragmentSource != nullptr && !compileShader(&_fragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
        return false;
    }
    if (_vertShader != 0) {
        glAttachShader(_program, _vertShader);
    }
    if (_fragShader != 0) {
        glAttachShader(_program, _fragShader);
    }
    // Cached values are dropped so that the first uploads to this program are not skipped as
    // unchanged.
    freeUniformValueCache();
    return true;
}

bool GLProgram::compileShader(GLuint* shader, GLenum type, const char* source) {
    if (source == nullptr) {
        return false;
    }
    // GL joins these three strings in order: highp for vertex or mediump for fragment, then the
    // built-in header, then the caller's source.
    const GLchar* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        BUILTIN_HEADER,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);

    GLint status = GL_FALSE;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        log("GLProgram: cannot compile the %s shader:\n%s\n%s",
            type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderSource(*shader).c_str(),
            shaderInfoLog(*shader).c_str());
        // A failed compile logs the full source and the info log, then ends the process, so
        // compileShader returns false only for a null source.
        std::abort();
    }
    return status == GL_TRUE;
}

void GLProgram::bindAttribLocation(const char* attributeName, GLuint index) {
    // The binding takes effect only at the next link(), because GL applies attribute bindings when
    // it links.
    glBindAttribLocation(_program, index, attributeName);
}

bool GLProgram::link() {
    glLinkProgram(_program);
    // The shaders are deleted right after linking, whether or not it succeeded; GL keeps attached
    // shaders alive until the program is deleted.
    if (_vertShader != 0) {
        glDeleteShader(_vertShader);
    }
    if (_fragShader != 0) {
        glDeleteShader(_fragShader);
    }
    _vertShader = 0;
    _fragShader = 0;

    GLint status = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        log("GLProgram: cannot link program %u: %s", _program, programInfoLog(_program).c_str());
        return false;
    }
    return true;
}

void GLProgram::updateUniforms() {
    // Must follow the order of the UNIFORM_ indices, because these names are what fill
    // _builtInUniforms.
    static const char* const names[UNIFORM_MAX] = {
        UNIFORM_NAME_P_MATRIX, UNIFORM_NAME_MV_MATRIX, UNIFORM_NAME_MVP_MATRIX, UNIFORM_NAME_TIME,
        UNIFORM_NAME_SIN_TIME, UNIFORM_NAME_COS_TIME,  UNIFORM_NAME_RANDOM01,   UNIFORM_NAME_SAMPLER,
    };
    for (int uniform = 0; uniform < UNIFORM_MAX; ++uniform) {
        // This needs a linked program; GL returns -1 for any name the program does not use, and
        // the flags below test for that.
        _builtInUniforms[uniform] = glGetUniformLocation(_program, names[uniform]);
    }

    _flags = 0;
    // One flag covers all three time uniforms, because setUniformsForBuiltins fills them together.
    if (_builtInUniforms[UNIFORM_TIME] != -1 || _builtInUniforms[UNIFORM_SIN_TIME] != -1 ||
        _builtInUniforms[UNIFORM_COS_TIME] != -1) {
        _flags |= FLAG_USES_TIME;
    }
    if (_builtInUniforms[UNIFORM_MVP_MATRIX] != -1) {
        _flags |= FLAG_USES_MVP;
    }
    if (_builtInUniforms[UNIFORM_MV_MATRIX] != -1) {
        _flags |= FLAG_USES_MV;
    }
    if (_builtInUniforms[UNIFORM_P_MATRIX] != -1) {
        _flags |= FLAG_USES_P;
    }
    if (_builtInUniforms[UNIFORM_RANDOM01] != -1) {
        _flags |= FLAG_USES_RANDOM;
    }

    // The sampler upload needs this program to be current; it points TE_Texture0 at texture unit
    // 0. With no sampler the location is -1 and nothing is sent.
    use();
    setUniformLocationWith1i(_builtInUniforms[UNIFORM_SAMPLER], 0);
}

void GLProgram::use() {
    GL::useProgram(_program);
}

bool GLProgram::updateUniformLocation(GLint location, const void* data, size_t length) {
    // A negative location means the uniform is absent: nothing is cached and the setter makes no
    // GL call.
    if (location < 0) {
        return false;
    }
    UniformValueEntry* entry = nullptr;
    HASH_FIND_INT(_hashForUniforms, &location, entry);
    if (entry != nullptr) {
        // The comparison covers length bytes, so every upload to one location must use the size of
        // the first.
        if (std::memcmp(entry->value, data, length) == 0) {
            return false;
        }
        std::memcpy(entry->value, data, length);
        return true;
    }
    // First upload to this location: store a copy and report a change.
    entry = static_cast<UniformValueEntry*>(std::calloc(1, sizeof(UniformValueEntry)));
    entry->location = location;
    entry->value = std::malloc(length);
    std::memcpy(entry->value, data, length);
    HASH_ADD_INT(_hashForUniforms, location, entry);
    return true;
}

void GLProgram::freeUniformValueCache() {
    UniformValueEntry* entry = nullptr;
    UniformValueEntry* next = nullptr;
    // HASH_ITER keeps the next pointer, so the current entry can be deleted inside the loop; the
    // table ends empty.
    HASH_ITER(hh, _hashForUniforms, entry, next) {
        HASH_DEL(_hashForUniforms, entry);
        std::free(entry->value);
        std::free(entry);
    }
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint value) {
    if (updateUniformLocation(location, &value, sizeof(value))) {
        glUniform1i(location, value);
    }
}

void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat values[4] = {f1, f2, f3, f4};
    if (updateUniformLocation(location, values, sizeof(values))) {
        glUniform4f(location, f1, f2, f3, f4);
    }
}

void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, GLsizei count) {
    // This covers count matrices of 64 bytes each, so count 2 compares and caches 128 bytes.
    if (updateUniformLocation(location, matrices, kMatrixBytes * static_cast<size_t>(count))) {
        glUniformMatrix4fv(location, count, GL_FALSE, matrices);
    }
}

void GLProgram::setUniformsForBuiltins(const tmMat4& modelView) {
    tmMat4 projection;
    // The projection comes from the matrix stack; only the model-view matrix is passed in.
    tmGLGetMatrix(TM_GL_PROJECTION, &projection);

    if ((_flags & FLAG_USES_P) != 0) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_P_MATRIX], projection.mat, 1);
    }
    if ((_flags & FLAG_USES_MV) != 0) {
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MV_MATRIX], modelView.mat, 1);
    }
    if ((_flags & FLAG_USES_MVP) != 0) {
        tmMat4 modelViewProjection;
        // MVP = projection × modelView, so vertices go through the model-view matrix first.
        tmMat4Multiply(&modelViewProjection, &projection, &modelView);
        setUniformLocationWithMatrix4fv(_builtInUniforms[UNIFORM_MVP_MATRIX], modelViewProjection.mat, 1);
    }
    if ((_flags & FLAG_USES_TIME) != 0) {
        const Director* director = Director::getInstance();
        // Elapsed time is total frames times the interval: 120 frames at 1/60 s give 2, so TE_Time
        // = (0.2, 2, 4, 8) and TE_SinTime = (0.25, 0.5, 1, sin 2).
        const float time = static_cast<float>(static_cast<double>(director->getTotalFrames()) *
                                              director->getAnimationInterval());
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_TIME], time / 10.0f, time, time * 2.0f,
                                 time * 4.0f);
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_SIN_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::sin(time));
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_COS_TIME], time / 8.0f, time / 4.0f, time / 2.0f,
                                 std::cos(time));
    }
    if ((_flags & FLAG_USES_RANDOM) != 0) {
        // Each call makes four new draws, one for each component.
        setUniformLocationWith4f(_builtInUniforms[UNIFORM_RANDOM01], random01(), random01(), random01(),
                                 random01());
    }
}

}  // namespace tessera
