/*
 * Makes acceleration listeners whose routing callback casts each event to an acceleration event
 * and hands its acceleration, with the event, to the user's callback.
 */
#include "tessera/foundation/EventListenerAcceleration.h"

#include "tessera/foundation/EventAcceleration.h"

namespace tessera {

const std::string EventListenerAcceleration::LISTENER_ID = "__te_acceleration";

EventListenerAcceleration* EventListenerAcceleration::create(const Callback& callback) {
    auto* listener = new EventListenerAcceleration();
    return autoreleaseIfInitialised(listener, listener->init(callback));
}

bool EventListenerAcceleration::init(const Callback& callback) {
    onAccelerationEvent = callback;
    // The lambda reads onAccelerationEvent at each event, so a callback assigned after create is
    // used, and an empty one drops the event.
    return EventListener::init(Type::ACCELERATION, LISTENER_ID, [this](Event* event) {
        if (onAccelerationEvent) {
            onAccelerationEvent(static_cast<EventAcceleration*>(event)->getAcceleration(), event);
        }
    });
}

// Available even with an empty callback, unlike the keyboard and touch listeners.
bool EventListenerAcceleration::checkAvailable() {
    return true;
}

EventListenerAcceleration* EventListenerAcceleration::clone() {
    return create(onAccelerationEvent);
}

}  // namespace tessera
