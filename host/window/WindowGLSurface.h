#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/gl/GLSurface.h"
#include "host/gl/SurfaceRequest.h"
#include "host/window/Letterbox.h"

namespace host {

// A GL surface shown in a desktop window (SDL2, OpenGL ES 2.0 through EGL).
//
// The engine draws into a framebuffer object of exactly the requested size
// (the phone's screen) with a colour texture of the requested format and a
// 24/8 depth-stencil buffer; that object is the engine's default framebuffer.
// `present` then lets a second context, which shares the texture, draw it
// scaled into the window's own framebuffer (letterboxed, black around) and
// swap. So the engine always sees the phone's screen whatever the window's
// size, a resize only changes the scaling, and the engine's GL state is never
// touched by the scaling pass.
class WindowGLSurface : public GLSurface {
public:
    // Null, with the reason on standard error, when no window or no ES 2.0
    // context of that kind can be had.
    static std::unique_ptr<WindowGLSurface> create(const SurfaceRequest& request, const std::string& title);

    ~WindowGLSurface() override;

    bool makeCurrent() override;
    unsigned int getFramebuffer() const override { return _framebuffer; }
    int getBackingWidth() const override { return _width; }
    int getBackingHeight() const override { return _height; }
    void present() override;
    void* getProcAddress(const char* name) const override;

    // Shows the last presented frame again, scaled to the window as it is
    // now (after a resize or when uncovered); the engine draws nothing.
    void showAgain();

    // SDL's identifier of the window.
    uint32_t windowId() const;
    // The window's size in its own coordinates (those of mouse and finger
    // events), and its drawable's size in pixels.
    void windowSize(int* width, int* height) const;
    void drawableSize(int* width, int* height) const;
    // Where the screen is shown in the drawable now.
    Letterbox letterbox() const;

    // Called once, from the destructor.
    void setOnDestroyed(std::function<void()> onDestroyed) { _onDestroyed = std::move(onDestroyed); }

private:
    WindowGLSurface() = default;
    bool open(const SurfaceRequest& request, const std::string& title);
    bool createWindow(const std::string& title);
    bool createScreenFramebuffer(ColourFormat colour);
    bool createScalingPass();
    void drawScaledPicture();

    bool _videoStarted = false;
    // SDL's handles, kept opaque so that SDL's headers stay in the source.
    void* _window = nullptr;
    void* _engineContext = nullptr;
    void* _scalingContext = nullptr;
    int _width = 0;
    int _height = 0;
    unsigned int _framebuffer = 0;
    unsigned int _colourTexture = 0;
    unsigned int _depthStencil = 0;
    unsigned int _program = 0;
    unsigned int _quad = 0;
    bool _hasPicture = false;
    std::function<void()> _onDestroyed;
};

}  // namespace host
