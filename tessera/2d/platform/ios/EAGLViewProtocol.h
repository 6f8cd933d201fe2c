#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

// What the GL view needs of the platform view under it (`TEEAGLView`): its
// drawable size, presenting a frame, the keyboard focus and its GL context.
class EAGLViewProtocol : public Ref {
public:
    ~EAGLViewProtocol() override = default;

    // The drawable size in pixels.
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    virtual float getContentScaleFactor() const = 0;

    virtual void swapBuffers() = 0;
    // The display-link driver makes the view's context current before each frame.
    virtual void makeCurrent() = 0;

    // Showing and hiding the keyboard; true when the focus moved.
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;

    virtual void removeFromSuperview() = 0;

protected:
    EAGLViewProtocol() = default;
};

}  // namespace tessera
