#include "tessera/foundation/EventTouch.h"

#include <cstddef>

namespace tessera {

namespace {
// The GL view tracks at most five fingers.
constexpr size_t kTouchesReserve = 5;
}  // namespace

EventTouch::EventTouch() : Event(Type::TOUCH) {
    _touches.reserve(kTouchesReserve);
}

}  // namespace tessera
