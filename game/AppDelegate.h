#pragma once

#include "tessera/2d/platform/ios/Application.h"

// The game's application delegate, for now only what the shell needs to run:
// the engine set up for the phone's screen and an empty first scene.
class AppDelegate : private tessera::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
