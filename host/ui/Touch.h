#pragma once

#include <cstdint>
#include <vector>

#include "host/ui/Geometry.h"

namespace host {

// One finger as the platform reports it: an identifier that stays the same
// from the finger's landing to its lifting, and where it is in the view, in
// points.
struct Touch {
    intptr_t identifier = 0;
    Point location;
};

// The fingers of one touch event, in the platform's order.
using TouchSet = std::vector<Touch>;

enum class TouchPhase {
    Began,
    Moved,
    Ended,
    Cancelled,
};

}  // namespace host
