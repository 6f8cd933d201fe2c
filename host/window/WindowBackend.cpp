#include "host/window/WindowBackend.h"

#include <SDL2/SDL.h>

#include <chrono>

#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"
#include "host/ui/AlertView.h"
#include "host/window/WindowGLSurface.h"

namespace host {

namespace {

// The alerts' colours: the game's dark bar, white text, grey buttons.
const SDL_MessageBoxColorScheme kAlertColours{{
    {51, 51, 51},     // background
    {255, 255, 255},  // text
    {160, 160, 160},  // button border
    {90, 90, 90},     // button background
    {130, 130, 130},  // button selected
}};

int millisecondsUntil(RealRefreshClock::TimePoint deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(const std::string& title, std::string* error) {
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
    return std::unique_ptr<WindowBackend>(new WindowBackend(title));
}

WindowBackend::WindowBackend(std::string title)
    : _title(std::move(title)),
      _refreshClock([this](RealRefreshClock::TimePoint deadline) { waitForEvents(deadline); }) {}

WindowBackend::~WindowBackend() {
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
}

void WindowBackend::finishRefresh(int64_t refresh, Platform& platform) {
    (void)refresh;
    (void)platform;
}

void WindowBackend::presentAlert(const AlertView& alert, Platform& platform) {
    const std::vector<std::string> titles = alert.buttonTitles();
    std::vector<SDL_MessageBoxButtonData> buttons;
    for (size_t index = 0; index < titles.size(); ++index) {
        Uint32 flags = 0;
        if (index == 0 && !alert.cancelButtonTitle.empty()) {
            flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        }
        if (index + 1 == titles.size()) {
            flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        }
        buttons.push_back(SDL_MessageBoxButtonData{flags, static_cast<int>(index), titles[index].c_str()});
    }
    // The alert's title is a line of its own on the phone; the box's title
    // bar names the application.
    const std::string message = alert.title.empty() ? alert.message : alert.title + "\n\n" + alert.message;
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                                 _surface != nullptr ? SDL_GetWindowFromID(_surface->windowId()) : nullptr,
                                 _title.c_str(),
                                 message.c_str(),
                                 static_cast<int>(buttons.size()),
                                 buttons.data(),
                                 &kAlertColours};
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0) {
        platformLog("cannot show the alert \"%s\": %s", alert.message.c_str(), SDL_GetError());
    }
    std::string error;
    if (!platform.answerAlert(chosen < 0 ? 0 : chosen, &error)) {
        platformLog("the alert \"%s\" has no answer: %s", alert.message.c_str(), error.c_str());
    }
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
            resignActive(platform);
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
            becomeActive(platform);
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
    if (_surface == nullptr) {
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
