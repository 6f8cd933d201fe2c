#pragma once

#include "tessera/foundation/Event.h"

namespace tessera {

// A key pressed or released. Nothing on this platform makes such an event, so
// no key is named beyond the empty one.
class EventKeyboard : public Event {
public:
    enum class KeyCode : int { KEY_NONE = 0 };

    EventKeyboard(KeyCode keyCode, bool isPressed);

    KeyCode getKeyCode() const { return _keyCode; }
    bool isPressed() const { return _isPressed; }

private:
    KeyCode _keyCode;
    bool _isPressed;
};

}  // namespace tessera
