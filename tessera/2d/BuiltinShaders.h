#pragma once

#include <GLES2/gl2.h>

namespace tessera {

struct BuiltinShaderAttribute {
    const char* name;
    GLuint slot;
};

// One of the shader cache's fifteen built-in programs: its key, its GLSL ES
// 1.00 sources and the attribute slots it binds.
struct BuiltinShader {
    const char* key;
    const char* vertexSource;
    const char* fragmentSource;
    BuiltinShaderAttribute attributes[3];
    int attributeCount;
};

constexpr int kBuiltinShaderCount = 15;

// In the order the cache builds them.
extern const BuiltinShader kBuiltinShaders[kBuiltinShaderCount];

}  // namespace tessera
