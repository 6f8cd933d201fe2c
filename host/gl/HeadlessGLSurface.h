#pragma once

#include <memory>

#include "host/gl/GLSurface.h"
#include "host/gl/SurfaceRequest.h"

namespace host {

// A GL surface with no window: EGL on Mesa's surfaceless platform (no X
// server, no environment variable), an off-screen colour buffer of the
// requested format (the other one where the driver lacks it) with 24-bit
// depth and 8-bit stencil.
class HeadlessGLSurface : public GLSurface {
public:
    static constexpr int kDefaultWidth = 1136;
    static constexpr int kDefaultHeight = 640;

    // Null, with the reason on standard error, when EGL cannot give an
    // ES 2.0 context of that size.
    static std::unique_ptr<HeadlessGLSurface> create(int width = kDefaultWidth, int height = kDefaultHeight);
    static std::unique_ptr<HeadlessGLSurface> create(const SurfaceRequest& request);

    ~HeadlessGLSurface() override;

    bool makeCurrent() override;
    int getBackingWidth() const override { return _width; }
    int getBackingHeight() const override { return _height; }
    void present() override;
    void* getProcAddress(const char* name) const override;

private:
    HeadlessGLSurface() = default;
    bool open(const SurfaceRequest& request);
    void waitForFrameInFlight();

    // EGL's handles, kept opaque so that EGL's headers stay inside host/.
    void* _display = nullptr;
    void* _context = nullptr;
    void* _surface = nullptr;
    // The fence after the last frame presented; null when none is pending.
    void* _frameInFlight = nullptr;
    int _width = 0;
    int _height = 0;
};

}  // namespace host
