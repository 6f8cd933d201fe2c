#include "host/window/WindowBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <chrono>

#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"
#include "host/ui/AlertView.h"
#include "host/window/WindowGLSurface.h"

namespace host {

namespace {

int millisecondsUntil(RealRefreshClock::TimePoint deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(const std::string& title,
                                                     const std::string& dialogProgram, std::string* error) {
    // X11's GLX has no ES 2.0 contexts on every driver; EGL has.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // Mouse and touch events each stay what they are; the copies SDL would
    // make of one as the other are not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drivers that show nothing; the
    // headless backend is the way to run without one.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "offscreen" || driver == "dummy") {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
    return std::unique_ptr<WindowBackend>(new WindowBackend(title, dialogProgram));
}

WindowBackend::WindowBackend(std::string title, std::string dialogProgram)
    : _title(std::move(title)),
      _dialogProgram(std::move(dialogProgram)),
      _refreshClock([this](RealRefreshClock::TimePoint deadline) { waitForEvents(deadline); }) {}

WindowBackend::~WindowBackend() {
    _dialog.reset();
    if (_surface != nullptr) {
        _surface->setOnDestroyed(nullptr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<GLSurface> WindowBackend::createSurface(const SurfaceRequest& request) {
    std::unique_ptr<WindowGLSurface> surface = WindowGLSurface::create(request, _title);
    if (surface == nullptr) {
        return nullptr;
    }
    if (_surface != nullptr) {
        _surface->setOnDestroyed(nullptr);
    }
    _surface = surface.get();
    _surface->setOnDestroyed([this] { _surface = nullptr; });
    return surface;
}

void WindowBackend::waitForEvents(RealRefreshClock::TimePoint deadline) {
    const int milliseconds = millisecondsUntil(deadline);
    if (milliseconds <= 0) {
        return;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, milliseconds) == 0) {
        return;
    }
    _pending.push_back(event);
    while (SDL_PollEvent(&event) != 0) {
        _pending.push_back(event);
    }
}

void WindowBackend::deliverEvents(int64_t refresh, Platform& platform) {
    (void)refresh;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        _pending.push_back(event);
    }
    std::vector<SDL_Event> events;
    events.swap(_pending);
    for (const SDL_Event& each : events) {
        handle(each, platform);
    }
    // After the events: a click made while the box was up stays away from
    // the game even when the answer came in the same refresh.
    collectAlertAnswer(platform);
}

void WindowBackend::finishRefresh(int64_t refresh, Platform& platform) {
    (void)refresh;
    // The run ends here, whatever ended it: its dialog goes with it.
    if (platform.hasQuit()) {
        _dialog.reset();
    }
}

void WindowBackend::presentAlert(const AlertView& alert, Platform& platform) {
    (void)alert;
    showNextAlert(platform);
}

// One box at a time, for the oldest open alert, which is the one an answer
// goes to.
void WindowBackend::showNextAlert(Platform& platform) {
    while (_dialog == nullptr && !platform.openAlerts().empty()) {
        const AlertView& alert = platform.openAlerts().front();
        std::string error;
        _dialog = DialogProcess::start(_dialogProgram, dialogContent(alert), &error);
        if (_dialog != nullptr) {
            cancelTouches(platform);
            return;
        }
        // The game must not wait for an answer that cannot come.
        platformLog("cannot show the alert \"%s\": %s", alert.message.c_str(), error.c_str());
        if (!platform.answerAlert(0, &error)) {
            platformLog("the alert has no answer: %s", error.c_str());
            return;
        }
    }
}

void WindowBackend::collectAlertAnswer(Platform& platform) {
    if (_dialog == nullptr) {
        return;
    }
    int chosen = -1;
    std::string error;
    const DialogProcess::State state = _dialog->poll(&chosen, &error);
    if (state == DialogProcess::State::Open) {
        return;
    }
    _dialog.reset();
    const std::string message = platform.openAlerts().empty() ? "" : platform.openAlerts().front().message;
    if (state == DialogProcess::State::Failed) {
        platformLog("cannot show the alert \"%s\": %s", message.c_str(), error.c_str());
    }
    if (!platform.answerAlert(chosen < 0 ? 0 : chosen, &error)) {
        platformLog("the alert \"%s\" has no answer: %s", message.c_str(), error.c_str());
    }
    showNextAlert(platform);
}

DialogProcess::Content WindowBackend::dialogContent(const AlertView& alert) const {
    DialogProcess::Content content;
    // The alert's title is a line of its own on the phone; the box's title
    // bar names the application.
    content.title = _title;
    content.message = alert.title.empty() ? alert.message : alert.title + "\n\n" + alert.message;
    content.buttons = alert.buttonTitles();
    content.firstIsCancel = !alert.cancelButtonTitle.empty();
    content.parentWindow = parentWindow();
    return content;
}

// The window's X11 identifier, which keeps the box over it; 0 elsewhere.
unsigned long WindowBackend::parentWindow() const {
    SDL_Window* window = _surface != nullptr ? SDL_GetWindowFromID(_surface->windowId()) : nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return static_cast<unsigned long>(info.info.x11.window);
}

void WindowBackend::handle(const SDL_Event& event, Platform& platform) {
    switch (event.type) {
        case SDL_QUIT:
            cancelTouches(platform);
            platform.quit();
            break;
        case SDL_WINDOWEVENT:
            if (_surface != nullptr && event.window.windowID == _surface->windowId()) {
                handleWindowEvent(event.window, platform);
            }
            break;
        default:
            handleTouch(event, platform);
            break;
    }
}

void WindowBackend::handleWindowEvent(const SDL_WindowEvent& event, Platform& platform) {
    switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (_dialog == nullptr) {
                resignActive(platform);
            }
            break;
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED:
            enterBackground(platform);
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            enterForeground(platform);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (_dialog == nullptr) {
                becomeActive(platform);
            }
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // Only the picture's scale changes; the game draws no extra frame.
            _surface->showAgain();
            break;
        default:
            break;
    }
}

void WindowBackend::handleTouch(const SDL_Event& event, Platform& platform) {
    // As on the phone, the game behind an alert takes no touch.
    if (_surface == nullptr || _dialog != nullptr) {
        return;
    }
    TouchPhase phase = TouchPhase::Began;
    TouchSet touches;
    if (_touches.translate(event, touchMapping(platform), &phase, &touches)) {
        platform.sendTouches(phase, touches);
    }
}

WindowTouches::Mapping WindowBackend::touchMapping(const Platform& platform) const {
    WindowTouches::Mapping mapping;
    _surface->windowSize(&mapping.windowWidth, &mapping.windowHeight);
    _surface->drawableSize(&mapping.drawableWidth, &mapping.drawableHeight);
    mapping.letterbox = _surface->letterbox();
    mapping.screenWidth = _surface->getBackingWidth();
    mapping.screenHeight = _surface->getBackingHeight();
    mapping.screenScale = platform.screenScale();
    return mapping;
}

void WindowBackend::cancelTouches(Platform& platform) {
    const TouchSet cancelled = _touches.cancelAll();
    if (!cancelled.empty()) {
        platform.sendTouches(TouchPhase::Cancelled, cancelled);
    }
}

void WindowBackend::resignActive(Platform& platform) {
    cancelTouches(platform);
    if (_presence == Presence::Active) {
        _presence = Presence::Inactive;
        platform.sendLifecycleEvent(LifecycleEvent::ResignActive);
    }
}

void WindowBackend::enterBackground(Platform& platform) {
    resignActive(platform);
    if (_presence != Presence::Background) {
        _presence = Presence::Background;
        platform.sendLifecycleEvent(LifecycleEvent::EnterBackground);
    }
}

void WindowBackend::enterForeground(Platform& platform) {
    if (_presence == Presence::Background) {
        _presence = Presence::Inactive;
        platform.sendLifecycleEvent(LifecycleEvent::EnterForeground);
    }
}

void WindowBackend::becomeActive(Platform& platform) {
    enterForeground(platform);
    if (_presence != Presence::Active) {
        _presence = Presence::Active;
        platform.sendLifecycleEvent(LifecycleEvent::BecomeActive);
    }
}

}  // namespace host
