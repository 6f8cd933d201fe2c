/*
 * Builds an event of a given type, unstopped and without target.
 */
#include "tessera/foundation/Event.h"

namespace tessera {

Event::Event(Type type) : _type(type) {}

}  // namespace tessera
