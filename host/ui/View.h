#pragma once

#include <string>

#include "host/ui/Geometry.h"
#include "host/ui/Touch.h"

namespace host {

class Window;

// A rectangle of the screen that is drawn and touched: the platform hands
// its window's root view the touches, the first layout and, while it is the
// first responder, the typed text.
class View {
public:
    explicit View(const Rect& frame);
    virtual ~View();
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const Rect& frame() const { return _frame; }
    void setFrame(const Rect& frame) { _frame = frame; }
    // The frame's size at the origin: the view's own coordinates.
    Rect bounds() const { return Rect{Point{}, _frame.size}; }

    // Pixels of the drawable per point.
    float contentScaleFactor() const { return _contentScaleFactor; }
    void setContentScaleFactor(float scale) { _contentScaleFactor = scale; }

    Window* window() const { return _window; }
    // Leaves the window: no more touches or layout.
    virtual void removeFromSuperview();

    // The view is shown for the first time or its size changed.
    virtual void layoutSubviews() {}
    virtual void didMoveToWindow() {}

    // Locations are in this view's points.
    virtual void touchesBegan(const TouchSet& touches) { (void)touches; }
    virtual void touchesMoved(const TouchSet& touches) { (void)touches; }
    virtual void touchesEnded(const TouchSet& touches) { (void)touches; }
    virtual void touchesCancelled(const TouchSet& touches) { (void)touches; }

    // The first responder gets the typed text.
    virtual bool canBecomeFirstResponder() { return false; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    virtual void insertText(const std::string& text) { (void)text; }
    virtual void deleteBackward() {}

private:
    friend class Window;

    Rect _frame;
    float _contentScaleFactor = 1.0f;
    Window* _window = nullptr;
};

}  // namespace host
