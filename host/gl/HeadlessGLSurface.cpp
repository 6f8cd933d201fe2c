/*
 * Gives the engine an OpenGL ES 2.0 context over a pbuffer on Mesa's surfaceless EGL platform, so
 * drawing needs neither a window nor a display server. open runs display, initialize, API, config,
 * context, pbuffer and makeCurrent in that order, storing each handle as it is made so the
 * destructor releases what was made before a failure. present and the destructor share
 * _frameInFlight, a fence on the last presented frame: present waits on it before fencing the new
 * frame, and the destructor waits on it before tearing the context down.
 */
#include "host/gl/HeadlessGLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The depth-stencil layout GLSurface promises; chooseConfig accepts only these exact sizes.
constexpr EGLint kDepthBits = 24;
constexpr EGLint kStencilBits = 8;

struct ColourBits {
    EGLint red;
    EGLint green;
    EGLint blue;
};

constexpr ColourBits kRGB565 = {5, 6, 5};
constexpr ColourBits kRGB888 = {8, 8, 8};

// Adds the code eglGetError gives, in hex, for the EGL call that just failed.
void report(const char* what) {
    std::fprintf(stderr, "host: headless GL surface: %s (EGL error 0x%04X)\n", what,
                 static_cast<unsigned int>(eglGetError()));
}

// A failed query counts as a mismatch, so that config is passed over.
bool hasAttribute(EGLDisplay display, EGLConfig config, EGLint attribute, EGLint wanted) {
    EGLint value = 0;
    return eglGetConfigAttrib(display, config, attribute, &value) == EGL_TRUE && value == wanted;
}

// eglChooseConfig ranks deeper colour first, so the exact match is picked by hand.
EGLConfig chooseConfig(EGLDisplay display, ColourFormat colour) {
    // eglChooseConfig treats these sizes as minimums, so each candidate is checked again below for
    // the exact depth and stencil.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,   EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_ES2_BIT, EGL_DEPTH_SIZE,  kDepthBits,
                                 EGL_STENCIL_SIZE,   kStencilBits,    EGL_NONE};
    EGLint count = 0;
    // The first call, without a buffer, only counts the matches so the array can be sized.
    if (eglChooseConfig(display, attributes, nullptr, 0, &count) != EGL_TRUE || count <= 0) {
        return nullptr;
    }
    std::unique_ptr<EGLConfig[]> configs(new EGLConfig[static_cast<size_t>(count)]);
    eglChooseConfig(display, attributes, configs.get(), count, &count);
    // Worked: a request for RGB565 tries every 5/6/5 config first and settles for 8/8/8 only when
    // none exists; for RGB888 the order is reversed.
    const ColourBits preferred[] = {colour == ColourFormat::RGB565 ? kRGB565 : kRGB888,
                                    colour == ColourFormat::RGB565 ? kRGB888 : kRGB565};
    for (const ColourBits& bits : preferred) {
        for (EGLint index = 0; index < count; ++index) {
            EGLConfig config = configs[static_cast<size_t>(index)];
            if (hasAttribute(display, config, EGL_RED_SIZE, bits.red) &&
                hasAttribute(display, config, EGL_GREEN_SIZE, bits.green) &&
                hasAttribute(display, config, EGL_BLUE_SIZE, bits.blue) &&
                hasAttribute(display, config, EGL_DEPTH_SIZE, kDepthBits) &&
                hasAttribute(display, config, EGL_STENCIL_SIZE, kStencilBits)) {
                // The first exact match in the order EGL returned.
                return config;
            }
        }
    }
    return nullptr;
}

EGLDisplay openSurfacelessDisplay() {
    // Client extensions are queried with no display; the result is null where EGL lists none.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (clientExtensions == nullptr ||
        std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") == nullptr) {
        return EGL_NO_DISPLAY;
    }
    // An extension entry point, so it is fetched at run time rather than linked.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) {
        return EGL_NO_DISPLAY;
    }
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

}  // namespace

// The other SurfaceRequest fields, colour among them, keep their defaults.
std::unique_ptr<HeadlessGLSurface> HeadlessGLSurface::create(int width, int height) {
    SurfaceRequest request;
    request.width = width;
    request.height = height;
    return create(request);
}

std::unique_ptr<HeadlessGLSurface> HeadlessGLSurface::create(const SurfaceRequest& request) {
    // A surface whose open fails is destroyed here, and its destructor releases whatever open had
    // made.
    std::unique_ptr<HeadlessGLSurface> surface(new HeadlessGLSurface());
    if (!surface->open(request)) {
        return nullptr;
    }
    return surface;
}

bool HeadlessGLSurface::open(const SurfaceRequest& request) {
    const int width = request.width;
    const int height = request.height;
    if (width <= 0 || height <= 0) {
        std::fprintf(stderr, "host: headless GL surface: invalid size %dx%d\n", width, height);
        return false;
    }
    EGLDisplay display = openSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) {
        report("Mesa's surfaceless platform is not available");
        return false;
    }
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE) {
        report("eglInitialize failed");
        return false;
    }
    // Stored right after initializing so the destructor terminates the display even when a later
    // step fails.
    _display = display;
    if (eglBindAPI(EGL_OPENGL_ES_API) != EGL_TRUE) {
        report("OpenGL ES is not available");
        return false;
    }
    EGLConfig config = chooseConfig(display, request.colour);
    if (config == nullptr) {
        report("no configuration with a colour buffer and 24/8 depth-stencil");
        return false;
    }
    // Client version 2 asks for an OpenGL ES 2.0 context.
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        report("eglCreateContext failed");
        return false;
    }
    _context = context;
    // The pbuffer's size is the backing size the engine reads back and draws into.
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        report("eglCreatePbufferSurface failed");
        return false;
    }
    _surface = surface;
    _width = width;
    _height = height;
    // The surface counts as open only once its context is current and it is the current GLSurface.
    return makeCurrent();
}

HeadlessGLSurface::~HeadlessGLSurface() {
    if (_display == nullptr) {
        return;
    }
    // The frame last presented must finish before the context and surface it uses are destroyed.
    waitForFrameInFlight();
    // Unbinds from the calling thread first, so the surface and context are no longer current when
    // destroyed.
    eglMakeCurrent(_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (_surface != nullptr) {
        eglDestroySurface(_display, _surface);
    }
    if (_context != nullptr) {
        eglDestroyContext(_display, _context);
    }
    eglTerminate(_display);
}

bool HeadlessGLSurface::makeCurrent() {
    if (eglMakeCurrent(_display, _surface, _surface, _context) != EGL_TRUE) {
        report("eglMakeCurrent failed");
        return false;
    }
    // Only after EGL succeeded, so on failure glProcAddress keeps using the surface that was
    // current before.
    becomeCurrent();
    return true;
}

// A pbuffer's swap flushes nothing, so a threaded driver would queue frames
// without bound (a few hundred kB each, gigabytes over a long run). The
// present waits for the frame before this one, keeping one in flight; where
// the driver gives no fence, it waits for this one.
void HeadlessGLSurface::present() {
    waitForFrameInFlight();
    // The fence follows this frame's commands; the next present or the destructor waits on it.
    _frameInFlight = eglCreateSync(_display, EGL_SYNC_FENCE, nullptr);
    if (_frameInFlight == EGL_NO_SYNC) {
        // With no fence to wait on later, the frame is finished here instead.
        glFinish();
    } else {
        // Submitted now, so the wait at the next present cannot wait for a
        // fence still sitting in the context.
        glFlush();
    }
    eglSwapBuffers(_display, _surface);
}

void HeadlessGLSurface::waitForFrameInFlight() {
    if (_frameInFlight == EGL_NO_SYNC) {
        return;
    }
    // The flush bit submits anything still pending before the wait, and EGL_FOREVER sets no time
    // limit.
    eglClientWaitSync(_display, _frameInFlight, EGL_SYNC_FLUSH_COMMANDS_BIT, EGL_FOREVER);
    eglDestroySync(_display, _frameInFlight);
    // Cleared so the next present or the destructor does not wait on a fence already destroyed.
    _frameInFlight = EGL_NO_SYNC;
}

void* HeadlessGLSurface::getProcAddress(const char* name) const {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

}  // namespace host
