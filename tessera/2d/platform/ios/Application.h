#pragma once

#include "tessera/2d/platform/ApplicationProtocol.h"

namespace tessera {

// The application object: the game's delegate derives from it and supplies
// the launch and life-cycle calls. One instance per process, reachable
// through getInstance() once constructed.
class Application : public ApplicationProtocol {
public:
    Application();
    ~Application() override;

    static Application* getInstance();

    // The launch: when the delegate's launch succeeds, the display link starts
    // driving the main loop. Always 0.
    int run();

    // Passes the time between frames on to the display link.
    void setAnimationInterval(double seconds) override;
    // The user's first preferred language.
    LanguageType getCurrentLanguage() override;
    // Its two-letter code, in a buffer shared by every call.
    const char* getCurrentLanguageCode() override;
    // OS_IPAD on a pad, OS_IPHONE on anything else.
    Platform getTargetPlatform() override;
    void applicationScreenSizeChanged(int width, int height) override;

private:
    static Application* s_sharedApplication;
};

}  // namespace tessera
