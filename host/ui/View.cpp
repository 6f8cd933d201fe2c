/*
 * A view is linked to a window through the friend field _window and may be the platform's first
 * responder; the destructor undoes both links so neither keeps pointing at a freed view.
 */
#include "host/ui/View.h"

#include "host/app/Platform.h"
#include "host/ui/Window.h"

namespace host {

View::View(const Rect& frame) : _frame(frame) {}

View::~View() {
    removeFromSuperview();
    // The first responder is cleared only when it is this view, so another view's focus is left
    // alone.
    if (Platform* platform = Platform::current(); platform != nullptr && platform->firstResponder() == this) {
        platform->setFirstResponder(nullptr);
    }
}

void View::removeFromSuperview() {
    if (_window != nullptr) {
        _window->removeRootView(this);
    }
}

bool View::becomeFirstResponder() {
    Platform* platform = Platform::current();
    // With no current platform, or a view that refuses, nothing changes and the call fails.
    if (platform == nullptr || !canBecomeFirstResponder()) {
        return false;
    }
    platform->setFirstResponder(this);
    return true;
}

bool View::resignFirstResponder() {
    if (Platform* platform = Platform::current(); platform != nullptr && platform->firstResponder() == this) {
        platform->setFirstResponder(nullptr);
    }
    // Reports success even when this view was not the first responder.
    return true;
}

bool View::isFirstResponder() const {
    const Platform* platform = Platform::current();
    return platform != nullptr && platform->firstResponder() == this;
}

}  // namespace host
