/*
 * Holds a retained engine view for the platform's view queries and limits the interface to
 * landscape. After a rotation it reads the engine view's size through the director's GL view and
 * passes it to the engine application.
 */
#include "proj.ios_mac/ios/RootViewController.h"

#include "tessera/2d/platform/ios/Application.h"
#include "tessera/2d/platform/ios/EAGLViewProtocol.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Director.h"

RootViewController::~RootViewController() {
    if (_view != nullptr) {
        _view->release();
    }
}

// Retains the new view before releasing the old, so setting the view already held does not free
// it.
void RootViewController::setView(tessera::TEEAGLView* view) {
    if (view != nullptr) {
        view->retain();
    }
    if (_view != nullptr) {
        _view->release();
    }
    _view = view;
}

host::View* RootViewController::view() const {
    return _view;
}

host::InterfaceOrientationMask RootViewController::supportedInterfaceOrientations() const {
    return host::orientationMask(host::InterfaceOrientation::LandscapeRight);
}

bool RootViewController::shouldAutorotateToInterfaceOrientation(
    host::InterfaceOrientation orientation) const {
    return orientation == host::InterfaceOrientation::LandscapeLeft ||
           orientation == host::InterfaceOrientation::LandscapeRight;
}

void RootViewController::didRotateFromInterfaceOrientation(host::InterfaceOrientation fromOrientation) {
    (void)fromOrientation;
    tessera::GLView* glView = tessera::Director::getInstance()->getOpenGLView();
    tessera::EAGLViewProtocol* eaglView = glView != nullptr ? glView->getEAGLView() : nullptr;
    tessera::Application* application = tessera::Application::getInstance();
    // If either is missing, the size change is not reported.
    if (eaglView != nullptr && application != nullptr) {
        application->applicationScreenSizeChanged(eaglView->getWidth(), eaglView->getHeight());
    }
}
