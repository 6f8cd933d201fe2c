/*
 * Opens an SDL window with two OpenGL ES 2.0 contexts that share objects. The engine context
 * renders into an offscreen framebuffer of exactly the requested screen size. The scaling context
 * draws that framebuffer's colour texture as a letterboxed quad into the window and swaps. open
 * runs window creation, framebuffer creation, scaling-pass setup and makeCurrent in that order,
 * each needing the one before, and stops at the first failure. After each scaled draw the engine
 * context is made current again, so between frames the engine finds its own context current.
 */
#include "host/window/WindowGLSurface.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// The window may take this share of the desktop at most.
constexpr float kLargestShareOfDesktop = 0.9f;
// It can be made this many times smaller than the screen, no smaller.
constexpr int kSmallestFraction = 8;

// Passes the quad's clip-space positions through unchanged; the quad already spans the viewport,
// so no matrix is needed.
constexpr const char* kVertexShader =
    "attribute vec2 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "varying vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = vec4(a_position, 0.0, 1.0);\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// Samples the screen texture with the linear filtering set on it in createScreenFramebuffer, so a
// window larger or smaller than the screen gets a smoothed picture.
constexpr const char* kFragmentShader =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D u_texture;\n"
    "void main() {\n"
    "    gl_FragColor = texture2D(u_texture, v_texCoord);\n"
    "}\n";

// x, y, s, t of a strip over the whole viewport; the texture's rows are
// bottom-up as GL drew them, so no flip is needed.
constexpr GLfloat kQuad[] = {-1.0f, -1.0f, 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, 0.0f,
                             -1.0f, 1.0f,  0.0f, 1.0f, 1.0f, 1.0f,  1.0f, 1.0f};
// Fixed attribute slots, bound by name before linking, so glVertexAttribPointer can use them
// without querying the program.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kTexCoordAttribute = 1;

// Appends SDL's last error text, so it is only meaningful right after an SDL call has failed.
void report(const char* what) {
    std::fprintf(stderr, "host: window GL surface: %s: %s\n", what, SDL_GetError());
}

// Returns 0 on failure, after deleting the shader, so the caller can test both shaders in one
// condition; no compile log is printed.
GLuint compileShader(GLenum type, const char* source) {
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        std::fprintf(stderr, "host: window GL surface: the scaling shader does not compile\n");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// The largest size of the screen's shape that fits the desktop, never more
// than one window pixel per screen pixel.
void initialWindowSize(int screenWidth, int screenHeight, int* width, int* height) {
    *width = screenWidth;
    *height = screenHeight;
    // If the usable bounds of display 0 cannot be read or are empty, the window keeps the screen's
    // full size.
    SDL_Rect desktop;
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0 || desktop.w <= 0 || desktop.h <= 0) {
        return;
    }
    // A 1136x640 screen on a 1920x1050 area gives min(1, 1.52, 1.48) = 1, so 1136x640; the 1 keeps
    // a small screen from being enlarged. On 1280x700 the height term 0.9*700/640 = 0.984375 wins,
    // giving 1118x630.
    const float scale = std::min({1.0f, kLargestShareOfDesktop * static_cast<float>(desktop.w) / screenWidth,
                                  kLargestShareOfDesktop * static_cast<float>(desktop.h) / screenHeight});
    *width = std::max(1, static_cast<int>(static_cast<float>(screenWidth) * scale));
    *height = std::max(1, static_cast<int>(static_cast<float>(screenHeight) * scale));
}

}  // namespace

// The constructor is private and open may fail partway; returning null destroys the half-built
// surface, and the destructor frees only what was created.
std::unique_ptr<WindowGLSurface> WindowGLSurface::create(const SurfaceRequest& request,
                                                         const std::string& title) {
    std::unique_ptr<WindowGLSurface> surface(new WindowGLSurface());
    if (!surface->open(request, title)) {
        return nullptr;
    }
    return surface;
}

bool WindowGLSurface::open(const SurfaceRequest& request, const std::string& title) {
    // Rejected before SDL starts, since the texture and renderbuffer are allocated at exactly this
    // size.
    if (request.width <= 0 || request.height <= 0) {
        std::fprintf(stderr, "host: window GL surface: invalid size %dx%d\n", request.width, request.height);
        return false;
    }
    _width = request.width;
    _height = request.height;
    // X11's GLX has no ES 2.0 contexts on every driver; EGL has.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Balanced by SDL_QuitSubSystem in the destructor, which _videoStarted guards so that a failed
    // start is never quit.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        report("no video");
        return false;
    }
    _videoStarted = true;
    // The framebuffer needs the engine context from createWindow, the scaling pass binds the
    // texture the framebuffer made, and makeCurrent leaves the engine context current; && stops at
    // the first failure.
    return createWindow(title) && createScreenFramebuffer(request.colour) && createScalingPass() &&
           makeCurrent();
}

bool WindowGLSurface::createWindow(const std::string& title) {
    // Resetting first keeps attributes from an earlier surface, such as the share flag, out of
    // this window's contexts.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // Least sizes: RGB565 where the display offers it, deeper where not.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int width = 0;
    int height = 0;
    // The window starts at the fitted size, while _width and _height stay the screen's exact size
    // for the framebuffer.
    initialWindowSize(_width, _height, &width, &height);
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        report("no window");
        return false;
    }
    _window = window;
    // A 640x1136 screen gives a minimum window of 80x142.
    SDL_SetWindowMinimumSize(window, std::max(1, _width / kSmallestFraction),
                             std::max(1, _height / kSmallestFraction));
    // Created first, so it is current when the scaling context below is created with sharing on;
    // that sharing is how the scaling context sees the engine's texture.
    _engineContext = SDL_GL_CreateContext(window);
    if (_engineContext == nullptr) {
        report("no OpenGL ES 2.0 context");
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    _scalingContext = SDL_GL_CreateContext(window);
    // Turned off right after, so only this second context is created sharing.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    if (_scalingContext == nullptr) {
        report("no second OpenGL ES 2.0 context sharing the first");
        return false;
    }
    // The refresh clock paces the frames; a swap must not wait for the monitor.
    SDL_GL_SetSwapInterval(0);
    return true;
}

bool WindowGLSurface::createScreenFramebuffer(ColourFormat colour) {
    // The texture, renderbuffer and framebuffer below belong to the engine context, and the
    // destructor deletes them under that same context.
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _engineContext) != 0) {
        report("cannot make the context current");
        return false;
    }
    glGenTextures(1, &_colourTexture);
    glBindTexture(GL_TEXTURE_2D, _colourTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // RGB565 gets a 16-bit packed texture; any other format gets 8-bit RGBA.
    if (colour == ColourFormat::RGB565) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, _width, _height, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    }
    // Unbound so the engine's context starts with no texture bound.
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &_depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, _depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, _width, _height);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _colourTexture, 0);
    // The one packed renderbuffer is attached both as depth and as stencil.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depthStencil);
    // An incomplete framebuffer fails the whole open, and its status code is printed in hex.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "host: window GL surface: the screen's framebuffer is incomplete (0x%04X)\n",
                     status);
        return false;
    }
    // The framebuffer stays bound in the engine context; clearing it once gives the texture
    // defined black contents before the engine's first frame.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

bool WindowGLSurface::createScalingPass() {
    // Everything set below is state of the scaling context alone, set once and never changed, so
    // drawScaledPicture only has to set the viewport and draw.
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _scalingContext) != 0) {
        report("cannot make the scaling context current");
        return false;
    }
    const GLuint vertexShader = compileShader(GL_VERTEX_SHADER, kVertexShader);
    const GLuint fragmentShader = compileShader(GL_FRAGMENT_SHADER, kFragmentShader);
    if (vertexShader == 0 || fragmentShader == 0) {
        return false;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vertexShader);
    glAttachShader(_program, fragmentShader);
    glBindAttribLocation(_program, kPositionAttribute, "a_position");
    glBindAttribLocation(_program, kTexCoordAttribute, "a_texCoord");
    glLinkProgram(_program);
    // Deleting after linking only marks the shaders; the program keeps them for as long as it
    // exists.
    glDeleteShader(vertexShader);
    glDeleteShader(fragmentShader);
    GLint linked = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        std::fprintf(stderr, "host: window GL surface: the scaling program does not link\n");
        return false;
    }
    glUseProgram(_program);
    // The sampler reads texture unit 0, where the colour texture is bound below.
    glUniform1i(glGetUniformLocation(_program, "u_texture"), 0);
    glGenBuffers(1, &_quad);
    glBindBuffer(GL_ARRAY_BUFFER, _quad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    // Each vertex is four floats, x and y then s and t, so the texture coordinates start two
    // floats in.
    constexpr GLsizei stride = 4 * sizeof(GLfloat);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(2 * sizeof(GLfloat)));
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glActiveTexture(GL_TEXTURE0);
    // Visible here only because the two contexts share objects.
    glBindTexture(GL_TEXTURE_2D, _colourTexture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    return true;
}

WindowGLSurface::~WindowGLSurface() {
    // Runs before anything is torn down, while the window and contexts still exist.
    if (_onDestroyed) {
        _onDestroyed();
    }
    auto* window = static_cast<SDL_Window*>(_window);
    // Each context's objects are deleted under that context; if it cannot be made current, they go
    // with the context when it is deleted.
    if (_scalingContext != nullptr && SDL_GL_MakeCurrent(window, _scalingContext) == 0) {
        glDeleteBuffers(1, &_quad);
        glDeleteProgram(_program);
    }
    if (_engineContext != nullptr && SDL_GL_MakeCurrent(window, _engineContext) == 0) {
        glDeleteFramebuffers(1, &_framebuffer);
        glDeleteRenderbuffers(1, &_depthStencil);
        glDeleteTextures(1, &_colourTexture);
    }
    if (window != nullptr) {
        // Leaves no context current before the contexts are deleted.
        SDL_GL_MakeCurrent(window, nullptr);
    }
    if (_scalingContext != nullptr) {
        SDL_GL_DeleteContext(_scalingContext);
    }
    if (_engineContext != nullptr) {
        SDL_GL_DeleteContext(_engineContext);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    if (_videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool WindowGLSurface::makeCurrent() {
    if (SDL_GL_MakeCurrent(static_cast<SDL_Window*>(_window), _engineContext) != 0) {
        report("cannot make the context current");
        return false;
    }
    becomeCurrent();
    return true;
}

void WindowGLSurface::present() {
    // The other context samples the texture next: the engine's drawing must
    // have reached it.
    glFlush();
    // Until the first present, drawScaledPicture only clears the window to black.
    _hasPicture = true;
    drawScaledPicture();
}

// Shows black if nothing was presented yet.
void WindowGLSurface::showAgain() {
    drawScaledPicture();
}

void WindowGLSurface::drawScaledPicture() {
    auto* window = static_cast<SDL_Window*>(_window);
    // If the scaling context cannot be made current, the frame is skipped with no swap.
    if (SDL_GL_MakeCurrent(window, _scalingContext) != 0) {
        report("cannot make the scaling context current");
        return;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    // In pixels, which can exceed the window size because the window asks for high DPI.
    drawableSize(&drawableWidth, &drawableHeight);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // The whole drawable is cleared first, so the bars around the letterbox are black.
    glClear(GL_COLOR_BUFFER_BIT);
    if (_hasPicture) {
        // For a box at y=10 and 600 high in a 620-high drawable, GL's y is 620-10-600 = 10.
        const Letterbox box = letterbox();
        // GL counts the viewport's rows from the bottom.
        glViewport(box.x, drawableHeight - box.y - box.height, box.width, box.height);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    SDL_GL_SwapWindow(window);
    // Restores the engine context; a failure here is only logged.
    makeCurrent();
}

void* WindowGLSurface::getProcAddress(const char* name) const {
    return SDL_GL_GetProcAddress(name);
}

uint32_t WindowGLSurface::windowId() const {
    return SDL_GetWindowID(static_cast<SDL_Window*>(_window));
}

void WindowGLSurface::windowSize(int* width, int* height) const {
    SDL_GetWindowSize(static_cast<SDL_Window*>(_window), width, height);
}

void WindowGLSurface::drawableSize(int* width, int* height) const {
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(_window), width, height);
}

// Recomputed on each call from the current drawable size, so it follows resizes without stored
// state.
Letterbox WindowGLSurface::letterbox() const {
    int drawableWidth = 0;
    int drawableHeight = 0;
    drawableSize(&drawableWidth, &drawableHeight);
    return Letterbox::fit(_width, _height, drawableWidth, drawableHeight);
}

}  // namespace host
