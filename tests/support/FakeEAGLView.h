/*
 * A fake platform view with a fixed drawable size and a settable scale factor. Each swap,
 * make-current, responder and removal call appends its name to an optional caller-owned vector, so
 * tests can check which calls the GL view made and in what order.
 */
#pragma once

#include <string>
#include <vector>

#include "tessera/2d/platform/ios/EAGLViewProtocol.h"

namespace testing_support {

// A platform view of a given drawable size that records what the GL view asks
// of it.
class FakeEAGLView : public tessera::EAGLViewProtocol {
public:
    // The calls vector is not owned and must outlive the view; null turns recording off. The view
    // comes back autoreleased.
    static FakeEAGLView* create(int width, int height, std::vector<std::string>* calls = nullptr) {
        auto* view = new FakeEAGLView(width, height, calls);
        view->autorelease();
        return view;
    }

    int getWidth() const override { return _width; }
    int getHeight() const override { return _height; }
    float getContentScaleFactor() const override { return contentScaleFactor; }

    void swapBuffers() override { note("swapBuffers"); }
    void makeCurrent() override { note("makeCurrent"); }
    // Both responder calls always report success.
    bool becomeFirstResponder() override {
        note("becomeFirstResponder");
        return true;
    }
    bool resignFirstResponder() override {
        note("resignFirstResponder");
        return true;
    }
    void removeFromSuperview() override { note("removeFromSuperview"); }

    float contentScaleFactor = 1.0f;

private:
    FakeEAGLView(int width, int height, std::vector<std::string>* calls)
        : _width(width), _height(height), _calls(calls) {}

    void note(const char* call) {
        if (_calls != nullptr) {
            _calls->push_back(call);
        }
    }

    int _width;
    int _height;
    std::vector<std::string>* _calls;
};

}  // namespace testing_support
