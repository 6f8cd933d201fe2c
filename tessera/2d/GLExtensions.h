#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace tessera {

// The OES entry points of vertex array objects. The GL library does not export
// them; they are looked up through the platform's GL surface.
struct GLExtensions {
    PFNGLGENVERTEXARRAYSOESPROC genVertexArrays = nullptr;
    PFNGLBINDVERTEXARRAYOESPROC bindVertexArray = nullptr;
    PFNGLDELETEVERTEXARRAYSOESPROC deleteVertexArrays = nullptr;
};

// Looked up on first use after a GL surface became current; main thread only.
GLExtensions& glExtensions();

}  // namespace tessera
