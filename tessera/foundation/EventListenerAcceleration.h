/*
 * Declares the acceleration listener, made only through create, with one public callback receiving
 * the acceleration and the event.
 */
#pragma once

#include <functional>
#include <string>

#include "tessera/foundation/Acceleration.h"
#include "tessera/foundation/EventListener.h"

namespace tessera {

class EventListenerAcceleration : public EventListener {
public:
    using Callback = std::function<void(const Acceleration&, Event*)>;

    static const std::string LISTENER_ID;

    static EventListenerAcceleration* create(const Callback& callback);

    bool checkAvailable() override;
    EventListenerAcceleration* clone() override;

    // May be replaced after creation; the routing lambda picks up the new value.
    Callback onAccelerationEvent;

private:
    EventListenerAcceleration() = default;
    bool init(const Callback& callback);
};

}  // namespace tessera
