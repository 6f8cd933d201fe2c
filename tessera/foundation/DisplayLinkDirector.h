#pragma once

#include "tessera/foundation/Director.h"

namespace tessera {

// The director driven by the display link: a tick does nothing while the
// animation is stopped.
class DisplayLinkDirector : public Director {
public:
    DisplayLinkDirector() = default;

    void setAnimationInterval(double seconds) override;
    void stopAnimation() override;
    void startAnimation() override;
    void mainLoop() override;

    bool isAnimationStopped() const { return _invalid; }

private:
    bool _invalid = false;
};

}  // namespace tessera
