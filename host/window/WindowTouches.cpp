/*
 * Maps SDL mouse and finger events to the game's touches. translate drops SDL's synthetic copies
 * of each kind as the other. It gives the left mouse button identifier 1 and each new finger a
 * fresh identifier, then begin, follow and end update _live, a map from identifier to last screen
 * point. Positions go from window coordinates to drawable pixels, through the letterbox to screen
 * pixels, are clamped to the screen and are divided by the scale into points. cancelAll empties
 * both maps.
 */
#include "host/window/WindowTouches.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace host {

namespace {

// A point of the screen for a window point; false when it is off the picture.
bool toScreenPoint(float windowX, float windowY, const WindowTouches::Mapping& mapping, Point* point) {
    // A zero window size would divide by zero below; such a point counts as off the picture.
    if (mapping.windowWidth <= 0 || mapping.windowHeight <= 0) {
        return false;
    }
    // On a high-DPI window whose drawable is twice the window's size, window x 100 becomes
    // drawable x 200.
    const float drawableX = windowX * static_cast<float>(mapping.drawableWidth) / mapping.windowWidth;
    const float drawableY = windowY * static_cast<float>(mapping.drawableHeight) / mapping.windowHeight;
    float screenX = 0.0f;
    float screenY = 0.0f;
    mapping.letterbox.toScreen(drawableX, drawableY, mapping.screenWidth, mapping.screenHeight, &screenX,
                               &screenY);
    // Tested on the unclamped point; the clamping below is what keeps a followed touch on the
    // screen's edge.
    const bool onPicture = mapping.letterbox.contains(drawableX, drawableY);
    screenX = std::clamp(screenX, 0.0f, static_cast<float>(mapping.screenWidth));
    screenY = std::clamp(screenY, 0.0f, static_cast<float>(mapping.screenHeight));
    *point = Point{screenX / mapping.screenScale, screenY / mapping.screenScale};
    return onPicture;
}

}  // namespace

bool WindowTouches::translate(const SDL_Event& event, const Mapping& mapping, TouchPhase* phase,
                              TouchSet* touches) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL_TOUCH_MOUSEID marks mouse events made from fingers, which also arrive as finger
            // events; dropping them keeps a finger from touching twice. Other buttons are ignored.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            *phase = TouchPhase::Began;
            return begin(kMouseIdentifier, static_cast<float>(event.button.x),
                         static_cast<float>(event.button.y), mapping, touches);
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) {
                return false;
            }
            *phase = TouchPhase::Moved;
            return follow(kMouseIdentifier, static_cast<float>(event.motion.x),
                          static_cast<float>(event.motion.y), mapping, touches);
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) {
                return false;
            }
            *phase = TouchPhase::Ended;
            return end(kMouseIdentifier, static_cast<float>(event.button.x),
                       static_cast<float>(event.button.y), mapping, touches);
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL_MOUSE_TOUCHID marks finger events made from the mouse, which the mouse cases
            // above already handle.
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) {
                return false;
            }
            // Finger positions are fractions of the window.
            const float x = event.tfinger.x * static_cast<float>(mapping.windowWidth);
            const float y = event.tfinger.y * static_cast<float>(mapping.windowHeight);
            const bool down = event.type == SDL_FINGERDOWN;
            // Only a finger-down may create an identifier; motion or lift of an unknown finger
            // gets 0, which begin refuses and _live never holds.
            const intptr_t identifier = fingerIdentifier(event.tfinger.touchId, event.tfinger.fingerId, down);
            if (down) {
                *phase = TouchPhase::Began;
                if (begin(identifier, x, y, mapping, touches)) {
                    return true;
                }
                // A down off the picture drops its new mapping, so that finger's later motion and
                // lift get 0 and are ignored; a mapping whose identifier is already live is kept.
                if (_live.count(identifier) == 0) {
                    _fingers.erase({event.tfinger.touchId, event.tfinger.fingerId});
                }
                return false;
            }
            if (event.type == SDL_FINGERMOTION) {
                *phase = TouchPhase::Moved;
                return follow(identifier, x, y, mapping, touches);
            }
            // Removed before end, and even when end does nothing, so a finger number SDL reuses
            // later gets a new identifier.
            _fingers.erase({event.tfinger.touchId, event.tfinger.fingerId});
            *phase = TouchPhase::Ended;
            return end(identifier, x, y, mapping, touches);
        }
        default:
            return false;
    }
}

bool WindowTouches::begin(intptr_t identifier, float windowX, float windowY, const Mapping& mapping,
                          TouchSet* touches) {
    Point point;
    // 0 stands for an unknown finger, and a live identifier may not begin again, so a touch never
    // begins twice.
    if (identifier == 0 || _live.count(identifier) != 0 ||
        !toScreenPoint(windowX, windowY, mapping, &point)) {
        return false;
    }
    _live[identifier] = point;
    *touches = TouchSet{Touch{identifier, point}};
    return true;
}

bool WindowTouches::follow(intptr_t identifier, float windowX, float windowY, const Mapping& mapping,
                           TouchSet* touches) {
    auto live = _live.find(identifier);
    if (live == _live.end()) {
        return false;
    }
    // The on-picture result is ignored: a begun touch is followed off the picture, its stored
    // point updated in place with the clamped location.
    toScreenPoint(windowX, windowY, mapping, &live->second);
    *touches = TouchSet{Touch{identifier, live->second}};
    return true;
}

bool WindowTouches::end(intptr_t identifier, float windowX, float windowY, const Mapping& mapping,
                        TouchSet* touches) {
    // Reports the final location as a move would, then forgets the touch; an unknown identifier
    // ends nothing.
    if (!follow(identifier, windowX, windowY, mapping, touches)) {
        return false;
    }
    _live.erase(identifier);
    return true;
}

TouchSet WindowTouches::cancelAll() {
    TouchSet cancelled;
    // Touches come out in identifier order, the mouse first.
    for (const auto& [identifier, point] : _live) {
        cancelled.push_back(Touch{identifier, point});
    }
    _live.clear();
    // Clearing the fingers too means a finger still held after a cancel is ignored until it is
    // lifted and put down again.
    _fingers.clear();
    return cancelled;
}

intptr_t WindowTouches::fingerIdentifier(int64_t device, int64_t finger, bool create) {
    const auto key = std::make_pair(device, finger);
    auto known = _fingers.find(key);
    if (known != _fingers.end()) {
        return known->second;
    }
    if (!create) {
        return 0;
    }
    // Identifiers count up from 2 and are never reused.
    const intptr_t identifier = _nextFingerIdentifier++;
    _fingers.emplace(key, identifier);
    return identifier;
}

}  // namespace host
