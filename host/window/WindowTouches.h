#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "host/ui/Touch.h"
#include "host/window/Letterbox.h"

union SDL_Event;

namespace host {

// Turns a window's mouse and touch-screen events into the phone's touches:
// the left mouse button is one finger, every finger on a touch screen is
// one more. SDL's copies of each kind as the other are dropped, so no touch
// arrives twice. Locations are in the screen's points.
class WindowTouches {
public:
    // How window coordinates reach the phone's screen.
    struct Mapping {
        int windowWidth = 0;
        int windowHeight = 0;
        int drawableWidth = 0;
        int drawableHeight = 0;
        Letterbox letterbox;
        // The screen in pixels, and its pixels per point.
        int screenWidth = 0;
        int screenHeight = 0;
        float screenScale = 1.0f;
    };

    // The mouse's identifier; fingers get others.
    static constexpr intptr_t kMouseIdentifier = 1;

    // True, with the phase and the touch, when the event is a touch for the
    // game. A touch begins only on the picture; once begun it is followed
    // anywhere, its location kept on the screen's edge.
    bool translate(const SDL_Event& event, const Mapping& mapping, TouchPhase* phase, TouchSet* touches);

    // Every live touch, where it was last, for cancelling; none is live after.
    TouchSet cancelAll();

    size_t liveCount() const { return _live.size(); }

private:
    bool begin(intptr_t identifier, float windowX, float windowY, const Mapping& mapping, TouchSet* touches);
    bool follow(intptr_t identifier, float windowX, float windowY, const Mapping& mapping, TouchSet* touches);
    bool end(intptr_t identifier, float windowX, float windowY, const Mapping& mapping, TouchSet* touches);
    intptr_t fingerIdentifier(int64_t device, int64_t finger, bool create);

    std::map<intptr_t, Point> _live;
    std::map<std::pair<int64_t, int64_t>, intptr_t> _fingers;
    intptr_t _nextFingerIdentifier = kMouseIdentifier + 1;
};

}  // namespace host
