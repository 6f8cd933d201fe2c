/*
 * Wraps a platform view that it retains, presenting frames and moving keyboard focus through it.
 * After end has let the view go, each call that needs it does nothing or falls back to a default.
 */
#include "tessera/2d/platform/ios/GLView.h"

#include "tessera/2d/platform/ios/EAGLViewProtocol.h"
#include "tessera/2d/platform/ios/TEDirectorCaller.h"
#include "tessera/foundation/Log.h"

namespace tessera {

GLView* GLView::createWithEAGLView(EAGLViewProtocol* eaglView) {
    if (eaglView == nullptr) {
        log("GLView::createWithEAGLView: no platform view to wrap");
        return nullptr;
    }
    auto* view = new GLView(eaglView);
    // Returned autoreleased; a caller that keeps the view must retain it.
    view->autorelease();
    return view;
}

GLView::GLView(EAGLViewProtocol* eaglView) : _eaglView(eaglView) {
    // Held until end or the destructor, whichever comes first.
    _eaglView->retain();
    const float width = static_cast<float>(_eaglView->getWidth());
    const float height = static_cast<float>(_eaglView->getHeight());
    _screenSize = Size(width, height);
    _designResolutionSize = _screenSize;
}

GLView::~GLView() {
    if (_eaglView != nullptr) {
        _eaglView->release();
    }
}

void GLView::end() {
    // The display-link driver is destroyed even when no platform view is held.
    TEDirectorCaller::destroy();
    if (_eaglView == nullptr) {
        return;
    }
    _eaglView->removeFromSuperview();
    _eaglView->release();
    // Nulling the pointer keeps the destructor from releasing the view a second time.
    _eaglView = nullptr;
}

bool GLView::isOpenGLReady() {
    return _eaglView != nullptr;
}

void GLView::swapBuffers() {
    if (_eaglView != nullptr) {
        _eaglView->swapBuffers();
    }
}

void GLView::setIMEKeyboardState(bool open) {
    if (_eaglView == nullptr) {
        return;
    }
    if (open) {
        _eaglView->becomeFirstResponder();
    } else {
        _eaglView->resignFirstResponder();
    }
}

float GLView::getContentScaleFactor() const {
    // 1.0 once the platform view is gone.
    return _eaglView != nullptr ? _eaglView->getContentScaleFactor() : 1.0f;
}

}  // namespace tessera
