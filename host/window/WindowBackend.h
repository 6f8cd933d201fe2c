#pragma once

#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_events.h>

#include "host/app/Backend.h"
#include "host/app/RealRefreshClock.h"
#include "host/window/DialogProcess.h"
#include "host/window/WindowTouches.h"

namespace host {

class WindowGLSurface;

// Running in a desktop window: the GL surface is a window scaled to fit the
// desktop (WindowGLSurface), the refreshes come from the real 60 Hz clock,
// and what happens to the window between two refreshes is handed over at the
// next one:
// - the left mouse button and touch-screen fingers are touches; losing the
//   focus, hiding or minimising cancels every live touch first;
// - focus lost is resign-active, hidden or minimised enter-background,
//   shown or restored enter-foreground, focus gained become-active, always in
//   the phone's order (resign before background, foreground before active);
// - closing the window ends the run, with any dialog open;
// - an alert is a message box over the window, shown by the dialog program
//   in a process of its own, one alert at a time, oldest first: the game
//   goes on drawing behind it and takes no touch until the player chooses a
//   button (closing the box chooses button 0, the cancel button). The focus
//   going to the box is no life-cycle event: the player has not left.
class WindowBackend : public Backend {
public:
    // Null, with the reason, when there is no display to open a window on.
    // `dialogProgram` is the path of tessera-dialog.
    static std::unique_ptr<WindowBackend> create(const std::string& title, const std::string& dialogProgram,
                                                 std::string* error);

    ~WindowBackend() override;

    const char* name() const override { return "window"; }
    std::unique_ptr<GLSurface> createSurface(const SurfaceRequest& request) override;
    RefreshClock& refreshClock() override { return _refreshClock; }
    void deliverEvents(int64_t refresh, Platform& platform) override;
    void finishRefresh(int64_t refresh, Platform& platform) override;
    void presentAlert(const AlertView& alert, Platform& platform) override;

    // The window, once a view asked for it; null before and after.
    WindowGLSurface* surface() const { return _surface; }
    // Touches begun and not yet ended or cancelled.
    size_t liveTouchCount() const { return _touches.liveCount(); }
    // Whether an alert's box is on the screen.
    bool isShowingAlert() const { return _dialog != nullptr; }

private:
    enum class Presence { Active, Inactive, Background };

    WindowBackend(std::string title, std::string dialogProgram);
    void waitForEvents(RealRefreshClock::TimePoint deadline);
    void showNextAlert(Platform& platform);
    void collectAlertAnswer(Platform& platform);
    DialogProcess::Content dialogContent(const AlertView& alert) const;
    unsigned long parentWindow() const;
    void handle(const SDL_Event& event, Platform& platform);
    void handleWindowEvent(const SDL_WindowEvent& event, Platform& platform);
    void handleTouch(const SDL_Event& event, Platform& platform);
    void cancelTouches(Platform& platform);
    void resignActive(Platform& platform);
    void enterBackground(Platform& platform);
    void enterForeground(Platform& platform);
    void becomeActive(Platform& platform);
    WindowTouches::Mapping touchMapping(const Platform& platform) const;

    std::string _title;
    std::string _dialogProgram;
    RealRefreshClock _refreshClock;
    std::vector<SDL_Event> _pending;
    WindowTouches _touches;
    WindowGLSurface* _surface = nullptr;
    Presence _presence = Presence::Active;
    // The box of the platform's oldest open alert; null when none is shown.
    std::unique_ptr<DialogProcess> _dialog;
};

}  // namespace host
