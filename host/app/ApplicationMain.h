#pragma once

#include <functional>
#include <memory>

#include "host/app/ApplicationDelegate.h"
#include "host/app/LaunchOptions.h"

namespace host {

// The program's run: reads the launch options and the service settings,
// picks the backend, makes the platform with the local services, and runs
// the delegate that the factory makes from the options until the run ends.
// Returns the exit status (2 for bad options). The platform and the delegate
// live until the process ends, as the phone's application does.
int applicationMain(
    int argc, char** argv,
    const std::function<std::unique_ptr<ApplicationDelegate>(const LaunchOptions&)>& makeDelegate);

}  // namespace host
