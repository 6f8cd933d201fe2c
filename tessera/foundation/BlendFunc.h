#pragma once

#include <GLES2/gl2.h>

namespace tessera {

// A pair of GL blend factors.
struct BlendFunc {
    GLenum src;
    GLenum dst;

    // Blending off.
    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;
};

}  // namespace tessera
