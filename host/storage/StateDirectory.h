#pragma once

#include <string>

namespace host {

// Where the program keeps what it records about itself (service logs, crash
// reports): $XDG_STATE_HOME/tessera, or ~/.local/state/tessera.
std::string stateDirectory();

}  // namespace host
