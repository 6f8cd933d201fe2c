#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <memory>

#include "host/gl/GLSurface.h"
#include "host/gl/SurfaceRequest.h"
#include "tessera/foundation/Size.h"

namespace tessera {

// The GL side of the engine's view: the context and the framebuffer the
// engine draws into. Both come from the platform's GL surface, which also
// owns the colour and depth-stencil storage: its framebuffer is the default
// framebuffer here and its present shows the colour buffer.
class TEES2Renderer {
public:
    // Null, with the reason printed, when the surface or its context cannot be
    // had. The platform has no multisampling; asking for it draws without.
    static std::unique_ptr<TEES2Renderer> create(GLuint depthFormat, GLenum pixelFormat, bool multiSampling,
                                                 unsigned int numberOfSamples,
                                                 const host::SurfaceRequest& drawable);

    // Takes the storage the surface allocated for the drawable. False when the
    // framebuffer is not complete.
    bool resizeFromLayer();
    Size backingSize() const;

    host::GLSurface* context() const { return _context.get(); }
    GLuint defaultFramebuffer() const { return _defaultFramebuffer; }
    GLuint depthFormat() const { return _depthFormat; }
    GLenum pixelFormat() const { return _pixelFormat; }
    // Null unless the driver offers EXT_discard_framebuffer.
    PFNGLDISCARDFRAMEBUFFEREXTPROC discardFramebuffer() const { return _discardFramebuffer; }

private:
    TEES2Renderer() = default;
    bool initWithDepthFormat(GLuint depthFormat, GLenum pixelFormat, const host::SurfaceRequest& drawable);

    std::unique_ptr<host::GLSurface> _context;
    GLuint _depthFormat = 0;
    GLenum _pixelFormat = 0;
    GLuint _defaultFramebuffer = 0;
    int _backingWidth = 0;
    int _backingHeight = 0;
    PFNGLDISCARDFRAMEBUFFEREXTPROC _discardFramebuffer = nullptr;
};

// Prints a pending GL error as "OpenGL error 0x<code> in <where> <line>".
void printPendingGLError(const char* where, int line);

}  // namespace tessera
