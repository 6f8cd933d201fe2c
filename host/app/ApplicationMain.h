#pragma once

#include <functional>
#include <memory>

#include "host/app/ApplicationDelegate.h"

namespace host {

// The program's run: reads the launch options, picks the backend, makes the
// platform with the local services, and runs the delegate made by the
// factory until the run ends. Returns the exit status (2 for bad options).
// The platform and the delegate live until the process ends, as the phone's
// application does.
int applicationMain(int argc, char** argv,
                    const std::function<std::unique_ptr<ApplicationDelegate>()>& makeDelegate);

}  // namespace host
