#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/app/LifecycleEvent.h"
#include "host/ui/KeyboardNotification.h"
#include "host/ui/Touch.h"

namespace host {

// What a headless run is told to do, frame by frame (the format is in the
// README): touches, life-cycle events, accelerometer samples, text, keyboard
// notifications, answers to alerts, frames to save and the end of the run.
struct ScriptEvent {
    enum class Kind {
        Touch,
        Lifecycle,
        Accelerometer,
        Text,
        DeleteBackward,
        Keyboard,
        AlertButton,
        Save,
        Terminate,
    };

    int64_t frame = 0;
    // The line it came from (1-based); a tap's end keeps its tap's line.
    int line = 0;
    Kind kind = Kind::Touch;

    // Touch: one finger, in pixels of the screen from its top-left corner.
    TouchPhase phase = TouchPhase::Began;
    intptr_t touchId = 0;
    float x = 0.0f;
    float y = 0.0f;

    LifecycleEvent lifecycle = LifecycleEvent::BecomeActive;
    // Accelerometer, in units of gravity.
    double accelerationX = 0.0;
    double accelerationY = 0.0;
    double accelerationZ = 0.0;
    // Text to type, or the name (without a folder) of the file a frame is saved to.
    std::string text;
    // The button that answers the oldest open alert.
    int alertButton = 0;
    KeyboardNotification keyboard;
};

class Script {
public:
    static constexpr int kDefaultFramesPerSecond = 60;

    // False, with "<source>:<line>: <reason>" in `error`, for a line that is
    // not understood. Events come out ordered by frame, lines of one frame
    // in the order written; a time is taken to the frame at that rate.
    static bool parse(const std::string& text, const std::string& source, Script* script, std::string* error,
                      int framesPerSecond = kDefaultFramesPerSecond);
    // As parse, from a regular file.
    static bool load(const std::string& path, Script* script, std::string* error,
                     int framesPerSecond = kDefaultFramesPerSecond);

    const std::vector<ScriptEvent>& events() const { return _events; }

private:
    std::vector<ScriptEvent> _events;
};

}  // namespace host
