#pragma once

#include "host/gl/GLSurface.h"

namespace testing_support {

// A GL surface of a given size with no context behind it (GL calls reach no
// driver): for tests of the view's logic that draw nothing. Counts presents.
class FakeGLSurface : public host::GLSurface {
public:
    FakeGLSurface(int width, int height) : _width(width), _height(height) {}

    bool makeCurrent() override {
        becomeCurrent();
        return true;
    }
    int getBackingWidth() const override { return _width; }
    int getBackingHeight() const override { return _height; }
    void present() override { ++presents; }
    void* getProcAddress(const char*) const override { return nullptr; }

    int presents = 0;

private:
    int _width;
    int _height;
};

}  // namespace testing_support
