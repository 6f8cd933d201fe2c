/*
 * Declares an event carrying one acceleration sample, kept by value inside the event and read back
 * through a const reference.
 */
#pragma once

#include "tessera/foundation/Acceleration.h"
#include "tessera/foundation/Event.h"

namespace tessera {

class EventAcceleration : public Event {
public:
    explicit EventAcceleration(const Acceleration& acceleration);

    const Acceleration& getAcceleration() const { return _acceleration; }

private:
    Acceleration _acceleration;
};

}  // namespace tessera
