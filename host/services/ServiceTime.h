#pragma once

#include "host/log/JsonLine.h"

namespace host {

// Seconds since 1970 on the engine's clock (the fake one in a headless run),
// for the services' records.
double serviceTime();

// A service record's line, begun with its time and its event.
JsonLine serviceEventLine(const char* event);

}  // namespace host
