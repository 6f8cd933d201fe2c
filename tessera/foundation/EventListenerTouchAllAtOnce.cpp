/*
 * Makes all-at-once touch listeners, which have no routing callback because the dispatcher calls
 * their four phase callbacks itself.
 */
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"

namespace tessera {

const std::string EventListenerTouchAllAtOnce::LISTENER_ID = "__te_touch_all_at_once";

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::create() {
    auto* listener = new EventListenerTouchAllAtOnce();
    return autoreleaseIfInitialised(listener, listener->init());
}

// The dispatcher calls the touch callbacks itself, so there is no routing callback.
bool EventListenerTouchAllAtOnce::init() {
    return EventListener::init(Type::TOUCH_ALL_AT_ONCE, LISTENER_ID, nullptr);
}

bool EventListenerTouchAllAtOnce::checkAvailable() {
    // Any one of the four phase callbacks is enough for the dispatcher to accept the listener.
    return onTouchesBegan || onTouchesMoved || onTouchesEnded || onTouchesCancelled;
}

EventListenerTouchAllAtOnce* EventListenerTouchAllAtOnce::clone() {
    // Null when create fails; otherwise a new listener with copies of all four callbacks.
    EventListenerTouchAllAtOnce* copy = create();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->onTouchesBegan = onTouchesBegan;
    copy->onTouchesMoved = onTouchesMoved;
    copy->onTouchesEnded = onTouchesEnded;
    copy->onTouchesCancelled = onTouchesCancelled;
    return copy;
}

}  // namespace tessera
