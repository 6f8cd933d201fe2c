#include "game/AppDelegate.h"
#include "host/app/ApplicationMain.h"
#include "proj.ios_mac/ios/AppController.h"

namespace {
// The engine's application instance, made before main runs.
AppDelegate sharedApplication;
}  // namespace

int main(int argc, char** argv) {
    return host::applicationMain(argc, argv, [](const host::LaunchOptions& options) {
        return std::make_unique<AppController>(options.course, options.displayStats);
    });
}
