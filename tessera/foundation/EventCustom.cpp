/*
 * Builds an event whose name the dispatcher uses as its listener ID.
 */
#include "tessera/foundation/EventCustom.h"

namespace tessera {

EventCustom::EventCustom(const std::string& eventName) : Event(Type::CUSTOM), _eventName(eventName) {}

}  // namespace tessera
