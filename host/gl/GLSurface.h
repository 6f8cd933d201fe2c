#pragma once

#include "host/gl/Frame.h"

namespace host {

// What the engine's GL view needs of the platform: an OpenGL ES 2.0 context
// with a colour buffer and a 24/8 depth-stencil buffer, shown by `present`.
// A window backend and a headless backend implement it; the engine never
// knows which one it draws into.
class GLSurface {
public:
    virtual ~GLSurface();

    // Makes the context current on the calling thread and this surface the
    // current one.
    virtual bool makeCurrent() = 0;
    // The framebuffer the engine draws into: 0, the drawable itself, unless a
    // backend draws off-screen and shows the result at present.
    virtual unsigned int getFramebuffer() const { return 0; }
    // The colour buffer's size in pixels.
    virtual int getBackingWidth() const = 0;
    virtual int getBackingHeight() const = 0;
    // Shows the frame drawn since the last present.
    virtual void present() = 0;
    // An entry point the GL library does not export (the OES extensions); may
    // be a dispatch stub for a function the driver lacks.
    virtual void* getProcAddress(const char* name) const = 0;

    // The whole colour buffer as it is now.
    Frame readPixels() const;

protected:
    GLSurface() = default;
    void becomeCurrent();

private:
    GLSurface(const GLSurface&) = delete;
    GLSurface& operator=(const GLSurface&) = delete;
};

// The surface whose context was made current last; null before any.
GLSurface* currentGLSurface();

// The current surface's entry point, or null when no surface is current.
void* glProcAddress(const char* name);

}  // namespace host
