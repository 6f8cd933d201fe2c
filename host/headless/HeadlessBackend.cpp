/*
 * Runs a windowless session from a parsed script. On each refresh, deliverEvents passes every due
 * event to the platform, except saves and terminations, and groups consecutive touches of one
 * phase into one set. finishRefresh then mixes audio up to that refresh, saves any due frames, and
 * quits on a terminate or once the frame limit is reached. Two cursors, _nextEvent and
 * _nextFinish, walk the same frame-ordered event list independently, so each pass sees every event
 * exactly once. The constructor sets the rate on either the caller's clock or its own, and
 * installs that clock as current until the backend is destroyed.
 */
#include "host/headless/HeadlessBackend.h"

#include "host/app/Platform.h"
#include "host/audio/LoopbackMixer.h"
#include "host/gl/HeadlessGLSurface.h"
#include "host/log/EventLog.h"
#include "host/log/PlatformLog.h"
#include "host/motion/MotionManager.h"

namespace host {

namespace {

// Save and Terminate are skipped here and handled by finishRefresh, which reads the surface's
// pixels and quits; every other kind reaches the game in deliverEvents.
bool deliveredBeforeTheFrame(ScriptEvent::Kind kind) {
    return kind != ScriptEvent::Kind::Save && kind != ScriptEvent::Kind::Terminate;
}

// Sets the rate and returns the same clock so it can be used in the member initialiser list.
// _ownClock is declared before _clock, so it is already built when _clock binds to it and this
// call changes it.
FakeClock& clockAtRate(FakeClock& clock, int framesPerSecond) {
    clock.setTicksPerSecond(framesPerSecond);
    return clock;
}

// Sends nothing for an empty set, and empties the set after sending so the same touches are never
// sent twice.
void sendTouchSet(Platform& platform, TouchPhase phase, TouchSet& touches) {
    if (!touches.empty()) {
        platform.sendTouches(phase, touches);
        touches.clear();
    }
}

}  // namespace

HeadlessBackend::HeadlessBackend(Options options)
    : _options(std::move(options)),
      _clock(clockAtRate(_options.clock != nullptr ? *_options.clock : _ownClock, _options.framesPerSecond)),
      _refreshClock(_clock) {
    setCurrentClock(&_clock);
}

HeadlessBackend::~HeadlessBackend() {
    // Clears the current clock only if it is still this backend's, so a clock installed by
    // something later is left in place.
    if (&currentClock() == &_clock) {
        setCurrentClock(nullptr);
    }
}

std::unique_ptr<GLSurface> HeadlessBackend::createSurface(const SurfaceRequest& request) {
    // A caller's factory, when given, takes the place of the headless EGL surface entirely.
    if (_options.surfaceFactory) {
        return _options.surfaceFactory(request);
    }
    return HeadlessGLSurface::create(request);
}

void HeadlessBackend::deliverEvents(int64_t refresh, Platform& platform) {
    const auto& events = _options.script.events();
    // Consecutive touches of one phase in one frame make one set, as one
    // event of the phone's would carry them.
    TouchSet touches;
    // This starting phase is never sent on its own, because a set is only sent once a touch has
    // been added and set the phase.
    TouchPhase phase = TouchPhase::Began;
    // The list is sorted by frame, so the loop stops at the first future event. Using <= means
    // events whose frame has already passed still go out. For events at frames 3, 3, 5 and refresh
    // 3, the first two are delivered and _nextEvent ends at 2.
    for (; _nextEvent < events.size() && events[_nextEvent].frame <= refresh; ++_nextEvent) {
        const ScriptEvent& event = events[_nextEvent];
        if (deliveredBeforeTheFrame(event.kind)) {
            deliver(event, platform, touches, phase);
        }
    }
    // Sends whatever touches were still gathered when the due events ran out.
    sendTouchSet(platform, phase, touches);
}

void HeadlessBackend::deliver(const ScriptEvent& event, Platform& platform, TouchSet& touches,
                              TouchPhase& phase) {
    if (event.kind == ScriptEvent::Kind::Touch) {
        // A change of phase closes the current set. For example, touch-began 1, touch-began 2,
        // touch-moved 1 sends {1, 2} as Began, then starts a Moved set holding 1.
        if (!touches.empty() && event.phase != phase) {
            sendTouchSet(platform, phase, touches);
        }
        phase = event.phase;
        // Script coordinates are screen pixels and are divided by the platform's scale; (300, 200)
        // at scale 2 becomes (150, 100).
        const float scale = platform.screenScale();
        touches.push_back(Touch{event.touchId, Point{event.x / scale, event.y / scale}});
        return;
    }
    // Any non-touch event first sends the pending touches, which keeps touches and other events in
    // script order.
    sendTouchSet(platform, phase, touches);
    switch (event.kind) {
        case ScriptEvent::Kind::Lifecycle:
            platform.sendLifecycleEvent(event.lifecycle);
            break;
        case ScriptEvent::Kind::Accelerometer:
            MotionManager::deliverAccelerometerSample(
                AccelerometerData{event.accelerationX, event.accelerationY, event.accelerationZ,
                                  static_cast<double>(_refreshClock.elapsedMicroseconds()) / 1000000.0});
            break;
        case ScriptEvent::Kind::Text:
            platform.sendText(event.text);
            break;
        case ScriptEvent::Kind::DeleteBackward:
            platform.sendDeleteBackward();
            break;
        case ScriptEvent::Kind::Keyboard:
            platform.postKeyboardNotification(event.keyboard);
            break;
        case ScriptEvent::Kind::AlertButton:
            answerAlert(event, platform);
            break;
        // Listed only so the switch covers every kind: touches returned above, and Save and
        // Terminate never reach deliver.
        case ScriptEvent::Kind::Touch:
        case ScriptEvent::Kind::Save:
        case ScriptEvent::Kind::Terminate:
            break;
    }
}

void HeadlessBackend::answerAlert(const ScriptEvent& event, Platform& platform) {
    std::string error;
    // A refused answer is only logged, with the script line, and the run carries on.
    if (!platform.answerAlert(event.alertButton, &error)) {
        platformLog("headless: line %d: alert-button %d: %s", event.line, event.alertButton, error.c_str());
    }
}

void HeadlessBackend::presentAlert(const AlertView& alert, Platform& platform) {
    (void)alert;
    (void)platform;
}

void HeadlessBackend::finishRefresh(int64_t refresh, Platform& platform) {
    // The sound of the time up to this refresh, mixed now: it keeps the game's clock.
    LoopbackMixer::followGameClock(refresh, _refreshClock.refreshesPerSecond());
    const auto& events = _options.script.events();
    // The second cursor revisits the same due events, acting only on Save and Terminate, since
    // deliverEvents already handled the rest.
    for (; _nextFinish < events.size() && events[_nextFinish].frame <= refresh; ++_nextFinish) {
        const ScriptEvent& event = events[_nextFinish];
        if (event.kind == ScriptEvent::Kind::Save) {
            saveFrame(event);
        } else if (event.kind == ScriptEvent::Kind::Terminate) {
            platform.quit();
        }
    }
    // A negative count never ends the run here. With frames at 100, quit is asked for at refresh
    // 100 and at every refresh after it.
    if (_options.frames >= 0 && refresh >= _options.frames) {
        platform.quit();
    }
}

void HeadlessBackend::saveFrame(const ScriptEvent& event) {
    GLSurface* surface = currentGLSurface();
    // With no current GL surface, the save is logged with its script line and skipped.
    if (surface == nullptr) {
        platformLog("headless: line %d: no GL surface to save %s from", event.line, event.text.c_str());
        return;
    }
    // The parser rejects names containing '/', "." and "..", so the path stays directly inside
    // framesFolder.
    const std::string path = _options.framesFolder + "/" + event.text;
    // Only a successful write is recorded, as frame_saved with its path.
    if (writePNG(surface->readPixels(), path)) {
        EventLog::shared().add("frame_saved", {{"path", path}});
    }
}

}  // namespace host
