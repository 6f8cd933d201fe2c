#pragma once

#include "host/ui/Geometry.h"

namespace host {

// The on-screen keyboard moving: where it was and will be, in the window's
// points, and how long the move takes.
struct KeyboardNotification {
    enum class Kind {
        WillShow,
        DidShow,
        WillHide,
        DidHide,
    };

    Kind kind = Kind::WillShow;
    Rect begin;
    Rect end;
    double duration = 0.0;
};

// Told of every keyboard notification while registered with the platform.
class KeyboardObserver {
public:
    virtual ~KeyboardObserver() = default;
    virtual void onKeyboardNotification(const KeyboardNotification& notification) = 0;
};

}  // namespace host
