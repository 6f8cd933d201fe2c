#pragma once

#include "host/gl/GLSurface.h"

namespace testing_support {

// The test binary's one headless surface (see GLTestSurface.h) lent to a
// view: drawing and presenting go to it, its size is the one asked for (no
// larger than the shared surface), and it survives the view.
class BorrowedGLSurface : public host::GLSurface {
public:
    BorrowedGLSurface(host::GLSurface& shared, int width, int height)
        : _shared(shared), _width(width), _height(height) {}

    bool makeCurrent() override {
        if (!_shared.makeCurrent()) {
            return false;
        }
        becomeCurrent();
        return true;
    }
    int getBackingWidth() const override { return _width; }
    int getBackingHeight() const override { return _height; }
    void present() override { _shared.present(); }
    void* getProcAddress(const char* name) const override { return _shared.getProcAddress(name); }

private:
    host::GLSurface& _shared;
    int _width;
    int _height;
};

}  // namespace testing_support
