/*
 * A window holds one root view taken from its root view controller, keeps that view's back pointer
 * in step, and leaves the view's first layout to layoutIfNeeded. Setting a controller first
 * detaches the old root view, turns the status bar to an orientation the controller supports, then
 * attaches the new view sized to the window's bounds. removeRootView, reached from
 * View::removeFromSuperview, and the destructor clear the link on both sides.
 */
#include "host/ui/Window.h"

#include "host/app/Platform.h"
#include "host/ui/View.h"
#include "host/ui/ViewController.h"

namespace host {

namespace {

// Tried in this order when the interface must turn.
constexpr InterfaceOrientation kOrientationPreference[] = {
    InterfaceOrientation::LandscapeRight, InterfaceOrientation::LandscapeLeft, InterfaceOrientation::Portrait,
    InterfaceOrientation::PortraitUpsideDown};

void turnToSupportedOrientation(Platform& platform, InterfaceOrientationMask supported) {
    // The current orientation stays if the mask allows it; otherwise the first allowed one in
    // preference order is set, and an empty mask changes nothing. Example: a portrait-only mask
    // while in a landscape orientation sets Portrait.
    if ((supported & orientationMask(platform.statusBarOrientation())) != 0) {
        return;
    }
    for (InterfaceOrientation orientation : kOrientationPreference) {
        if ((supported & orientationMask(orientation)) != 0) {
            platform.setStatusBarOrientation(orientation);
            return;
        }
    }
}

}  // namespace

Window::Window(const Rect& frame) : _frame(frame) {}

Window::~Window() {
    if (_rootView != nullptr) {
        // Only the view's pointer is cleared; the view itself is not deleted here.
        _rootView->_window = nullptr;
    }
    if (Platform* platform = Platform::current(); platform != nullptr && platform->keyWindow() == this) {
        platform->setKeyWindow(nullptr);
    }
}

void Window::setRootViewController(ViewController* controller) {
    if (_rootView != nullptr) {
        removeRootView(_rootView);
    }
    _rootViewController = controller;
    if (controller == nullptr) {
        return;
    }
    if (Platform* platform = Platform::current()) {
        turnToSupportedOrientation(*platform, controller->supportedInterfaceOrientations());
    }
    _rootView = controller->view();
    if (_rootView != nullptr) {
        // Detaches the view from any window it was in, so it is not left as another window's root
        // too.
        _rootView->removeFromSuperview();
        _rootView->_window = this;
        _rootView->setFrame(bounds());
        // The layout waits for layoutIfNeeded; didMoveToWindow runs once the window and frame are
        // set.
        _needsLayout = true;
        _rootView->didMoveToWindow();
    }
}

void Window::makeKeyAndVisible() {
    if (Platform* platform = Platform::current()) {
        platform->setKeyWindow(this);
    }
}

void Window::layoutIfNeeded() {
    if (!_needsLayout || _rootView == nullptr) {
        return;
    }
    // Cleared before the call, so each attach gives one layout however often this is called.
    _needsLayout = false;
    _rootView->layoutSubviews();
}

void Window::removeRootView(View* view) {
    // A view that is not the current root is ignored, so a call from a view already replaced
    // leaves the new root attached.
    if (view != _rootView) {
        return;
    }
    _rootView->_window = nullptr;
    _rootView = nullptr;
    _needsLayout = false;
}

}  // namespace host
