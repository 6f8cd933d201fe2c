/*
 * Resets a listener to its starting state: given callback, kind and id, unregistered, paused and
 * enabled.
 */
#include "tessera/foundation/EventListener.h"

namespace tessera {

// Always returns true; the callback may be null, and the fixed priority and node are left as they
// were.
bool EventListener::init(Type type, const std::string& listenerID,
                         const std::function<void(Event*)>& callback) {
    _onEvent = callback;
    _type = type;
    _listenerID = listenerID;
    _isRegistered = false;
    _paused = true;
    _isEnabled = true;
    return true;
}

}  // namespace tessera
