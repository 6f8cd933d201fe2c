#pragma once

namespace host {

// Seconds since 1970 on the engine's clock (the fake one in a headless run),
// for the services' records.
double serviceTime();

}  // namespace host
