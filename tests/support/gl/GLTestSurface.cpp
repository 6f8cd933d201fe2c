/*
 * Makes the process's one headless surface on the first call, and makes it current again on every
 * call.
 */
#include "support/gl/GLTestSurface.h"

#include "host/gl/HeadlessGLSurface.h"

namespace testing_support {

host::GLSurface* sharedGLSurface() {
    static host::GLSurface* surface =
        host::HeadlessGLSurface::create(kTestSurfaceWidth, kTestSurfaceHeight).release();
    if (surface != nullptr) {
        surface->makeCurrent();
    }
    return surface;
}

}  // namespace testing_support
