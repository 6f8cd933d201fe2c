/*
 * Builds an event tagged ACCELERATION, so the dispatcher routes it to acceleration listeners.
 */
#include "tessera/foundation/EventAcceleration.h"

namespace tessera {

EventAcceleration::EventAcceleration(const Acceleration& acceleration)
    : Event(Type::ACCELERATION), _acceleration(acceleration) {}

}  // namespace tessera
