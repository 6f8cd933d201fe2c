#pragma once

#include "tessera/2d/platform/GLViewProtocol.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

class EAGLViewProtocol;

// The phone-side GL view: presents frames through the platform view it wraps
// and hands it the keyboard focus.
class GLView : public GLViewProtocol, public Ref {
public:
    // Frame size and design resolution both start as the platform view's
    // drawable size. Null when there is no platform view.
    static GLView* createWithEAGLView(EAGLViewProtocol* eaglView);

    ~GLView() override;

    // Stops the display-link driver, tears the platform view down and lets go of it.
    void end() override;
    // True while a platform view is held.
    bool isOpenGLReady() override;
    void swapBuffers() override;
    void setIMEKeyboardState(bool open) override;

    float getContentScaleFactor() const;
    // The platform view, until the end.
    EAGLViewProtocol* getEAGLView() const { return _eaglView; }

private:
    explicit GLView(EAGLViewProtocol* eaglView);

    EAGLViewProtocol* _eaglView;
};

}  // namespace tessera
