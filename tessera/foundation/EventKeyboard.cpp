/*
 * Builds a keyboard event carrying its key code and press state.
 */
#include "tessera/foundation/EventKeyboard.h"

namespace tessera {

EventKeyboard::EventKeyboard(KeyCode keyCode, bool isPressed)
    : Event(Type::KEYBOARD), _keyCode(keyCode), _isPressed(isPressed) {}

}  // namespace tessera
