#include "host/gl/GLSurface.h"

namespace host {

namespace {
// Only the main thread, which owns the GL context, touches it.
GLSurface* current = nullptr;
}  // namespace

GLSurface::~GLSurface() {
    if (current == this) {
        current = nullptr;
    }
}

Frame GLSurface::readPixels() const {
    return readFrame(getBackingWidth(), getBackingHeight());
}

void GLSurface::becomeCurrent() {
    current = this;
}

GLSurface* currentGLSurface() {
    return current;
}

void* glProcAddress(const char* name) {
    return current != nullptr ? current->getProcAddress(name) : nullptr;
}

}  // namespace host
