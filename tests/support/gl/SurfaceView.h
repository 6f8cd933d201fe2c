#pragma once

#include "host/gl/GLSurface.h"
#include "tessera/2d/platform/ios/EAGLViewProtocol.h"

namespace testing_support {

// The platform view over the shared headless surface, so tests install a real
// GL view the way the application does.
class SurfaceView : public tessera::EAGLViewProtocol {
public:
    static SurfaceView* create(host::GLSurface* surface) {
        auto* view = new SurfaceView(surface);
        view->autorelease();
        return view;
    }

    int getWidth() const override { return _surface->getBackingWidth(); }
    int getHeight() const override { return _surface->getBackingHeight(); }
    float getContentScaleFactor() const override { return 1.0f; }
    void swapBuffers() override { _surface->present(); }
    void makeCurrent() override { _surface->makeCurrent(); }
    void becomeFirstResponder() override {}
    void resignFirstResponder() override {}
    void removeFromSuperview() override {}

private:
    explicit SurfaceView(host::GLSurface* surface) : _surface(surface) {}

    host::GLSurface* _surface;
};

}  // namespace testing_support
