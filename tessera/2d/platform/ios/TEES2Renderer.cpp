/*
 * Creates the engine's GL surface through the current platform's backend and keeps it together
 * with the framebuffer and extension state that the view needs. create builds an empty renderer
 * and lets initWithDepthFormat fill it, so a failure at any step yields null. resizeFromLayer
 * later rebinds that framebuffer and reads the backing size, and printPendingGLError reports
 * errors after each stage.
 */
#include "tessera/2d/platform/ios/TEES2Renderer.h"

#include <cstdio>
#include <cstring>

#include "host/app/Platform.h"
#include "host/log/Log.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

// Needs a current context, since glGetString reads from it. The name must stand as a whole
// space-separated word: a longer name that only starts with it fails endsWord, and the search
// resumes one character further on.
bool hasGLExtension(const char* name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (text == nullptr) {
        return false;
    }
    const size_t length = std::strlen(name);
    for (const char* found = std::strstr(text, name); found != nullptr;
         found = std::strstr(found + 1, name)) {
        const bool startsWord = found == text || found[-1] == ' ';
        const bool endsWord = found[length] == '\0' || found[length] == ' ';
        if (startsWord && endsWord) {
            return true;
        }
    }
    return false;
}

}  // namespace

void printPendingGLError(const char* where, int line) {
    // glGetError returns one pending error and clears it, so this reports at most one per call and
    // clears it even when there is no stream.
    const GLenum error = glGetError();
    // A warning: on standard output headless, on standard error in a window.
    std::FILE* stream = host::logStream(host::LogLevel::Warning);
    if (error != GL_NO_ERROR && stream != nullptr) {
        std::fprintf(stream, "OpenGL error 0x%04X in %s %d\n", error, where, line);
        std::fflush(stream);
    }
}

std::unique_ptr<TEES2Renderer> TEES2Renderer::create(GLuint depthFormat, GLenum pixelFormat,
                                                     bool multiSampling, unsigned int numberOfSamples,
                                                     const host::SurfaceRequest& drawable) {
    if (multiSampling) {
        // Multisampling is only logged; the renderer is built exactly as it would be without it.
        log("TEES2Renderer: no multisampling here (%u samples asked); drawing without", numberOfSamples);
    }
    std::unique_ptr<TEES2Renderer> renderer(new TEES2Renderer());
    if (!renderer->initWithDepthFormat(depthFormat, pixelFormat, drawable)) {
        return nullptr;
    }
    return renderer;
}

bool TEES2Renderer::initWithDepthFormat(GLuint depthFormat, GLenum pixelFormat,
                                        const host::SurfaceRequest& drawable) {
    host::Platform* platform = host::Platform::current();
    if (platform == nullptr) {
        log("TEES2Renderer: no platform to make a GL surface");
        return false;
    }
    _context = platform->backend().createSurface(drawable);
    // A surface that cannot be made current counts as a failure too; create then drops the
    // half-built renderer.
    if (_context == nullptr || !_context->makeCurrent()) {
        return false;
    }
    _depthFormat = depthFormat;
    _pixelFormat = pixelFormat;
    _defaultFramebuffer = _context->getFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    // Checked only after makeCurrent has succeeded, because the extension string comes from the
    // current context.
    if (hasGLExtension("GL_EXT_discard_framebuffer")) {
        _discardFramebuffer = reinterpret_cast<PFNGLDISCARDFRAMEBUFFEREXTPROC>(
            _context->getProcAddress("glDiscardFramebufferEXT"));
    }
    printPendingGLError(__func__, __LINE__);
    return true;
}

bool TEES2Renderer::resizeFromLayer() {
    // Made current first so the framebuffer binding and the status check below act on this
    // surface's context.
    _context->makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, _defaultFramebuffer);
    _backingWidth = _context->getBackingWidth();
    _backingHeight = _context->getBackingHeight();
    printPendingGLError(__func__, __LINE__);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    printPendingGLError(__func__, __LINE__);
    return complete;
}

Size TEES2Renderer::backingSize() const {
    return Size(static_cast<float>(_backingWidth), static_cast<float>(_backingHeight));
}

}  // namespace tessera
