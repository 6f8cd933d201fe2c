#pragma once

#include "host/ui/Geometry.h"

namespace host {

class View;
class ViewController;

// The screen's one window. It shows its root view controller's view over the
// whole screen; the key window's root view gets the touches.
class Window {
public:
    explicit Window(const Rect& frame);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Rect bounds() const { return Rect{Point{}, _frame.size}; }

    // The controller's view joins the window, and the interface turns to an
    // orientation the controller supports.
    void setRootViewController(ViewController* controller);
    ViewController* rootViewController() const { return _rootViewController; }
    // Null once the view has left the window.
    View* rootView() const { return _rootView; }

    // The window becomes the platform's key window and is shown: its root
    // view is laid out before the first frame.
    void makeKeyAndVisible();
    void layoutIfNeeded();

private:
    friend class View;
    void removeRootView(View* view);

    Rect _frame;
    ViewController* _rootViewController = nullptr;
    View* _rootView = nullptr;
    bool _needsLayout = false;
};

}  // namespace host
