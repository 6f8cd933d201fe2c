/*
 * Makes keyboard listeners whose routing callback sends each event, by its pressed flag, to
 * onKeyPressed or onKeyReleased; either callback may be left empty and its events are then
 * dropped.
 */
#include "tessera/foundation/EventListenerKeyboard.h"

namespace tessera {

const std::string EventListenerKeyboard::LISTENER_ID = "__te_keyboard";

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    return autoreleaseIfInitialised(listener, listener->init());
}

bool EventListenerKeyboard::init() {
    // Routing goes through route at each event, so callbacks assigned after create take effect.
    return EventListener::init(Type::KEYBOARD, LISTENER_ID, [this](Event* event) { route(event); });
}

void EventListenerKeyboard::route(Event* event) {
    auto* keyboardEvent = static_cast<EventKeyboard*>(event);
    if (keyboardEvent->isPressed()) {
        if (onKeyPressed) {
            onKeyPressed(keyboardEvent->getKeyCode(), event);
        }
    } else if (onKeyReleased) {
        onKeyReleased(keyboardEvent->getKeyCode(), event);
    }
}

bool EventListenerKeyboard::checkAvailable() {
    // At least one callback must be set before the listener is handed to the dispatcher, which
    // refuses unavailable ones.
    return onKeyPressed || onKeyReleased;
}

EventListenerKeyboard* EventListenerKeyboard::clone() {
    // Null when create fails; otherwise a fresh autoreleased copy with both callbacks.
    EventListenerKeyboard* copy = create();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->onKeyPressed = onKeyPressed;
    copy->onKeyReleased = onKeyReleased;
    return copy;
}

}  // namespace tessera
