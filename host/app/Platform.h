#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/app/Backend.h"
#include "host/app/LifecycleEvent.h"
#include "host/app/RunLoop.h"
#include "host/app/ServiceSettings.h"
#include "host/services/Services.h"
#include "host/ui/AlertView.h"
#include "host/ui/DeviceProfile.h"
#include "host/ui/Geometry.h"
#include "host/ui/InterfaceOrientation.h"
#include "host/ui/KeyboardNotification.h"
#include "host/ui/Touch.h"

namespace host {

class ApplicationDelegate;
class View;
class Window;

// The running application as the phone's frameworks see it: the screen (from
// the device profile), the main run loop, the key window, the status bar, the
// first responder, the alerts, the progress indicator, the outside services
// and their settings. It launches the delegate, steps the run loop refresh by
// refresh and hands it the backend's events.
//
// One platform at a time is current: made current by its constructor, no
// longer by its destructor. Main thread only, but for posting to the run loop.
class Platform {
public:
    Platform(std::unique_ptr<Backend> backend, const DeviceProfile& device);
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    static Platform* current();

    Backend& backend() { return *_backend; }
    const DeviceProfile& device() const { return _device; }
    Rect screenBounds() const { return Rect{Point{}, _device.screenBounds}; }
    float screenScale() const { return _device.scale; }
    RunLoop& runLoop() { return _runLoop; }
    // The refresh being run; 0 until the first.
    int64_t currentRefresh() const { return _runLoop.currentRefresh(); }

    Services& services() { return _services; }
    void setServices(Services services) { _services = std::move(services); }

    const ServiceSettings& settings() const { return _settings; }
    void setSettings(ServiceSettings settings) { _settings = std::move(settings); }
    // The maker's server: scheme and host, ending with "/". Empty when the
    // game should ask no server anything.
    const std::string& serverAddress() const { return _settings.serverAddress; }
    void setServerAddress(std::string address) { _settings.serverAddress = std::move(address); }

    // Launches, then runs refreshes until quit, then terminates. Returns the
    // program's exit status.
    int run(ApplicationDelegate& delegate);
    // Launch: the delegate's launch, the key window's first layout, activation
    // and the events of refresh 0.
    void launch(ApplicationDelegate& delegate);
    // One refresh: wait, events, posted work, display links, observers.
    void runRefresh();
    // Ends the run after the current refresh; the program then exits with the
    // status, or with the first one other than 0 that was asked for.
    void quit(int exitStatus = 0) {
        _quit = true;
        if (_exitStatus == 0) {
            _exitStatus = exitStatus;
        }
    }
    bool hasQuit() const { return _quit; }

    Window* keyWindow() const { return _keyWindow; }
    void setKeyWindow(Window* window) { _keyWindow = window; }
    InterfaceOrientation statusBarOrientation() const { return _statusBarOrientation; }
    void setStatusBarOrientation(InterfaceOrientation orientation) { _statusBarOrientation = orientation; }
    bool isStatusBarHidden() const { return _statusBarHidden; }
    void setStatusBarHidden(bool hidden) { _statusBarHidden = hidden; }

    // Hands the alert to the backend to show, and logs it ("alert"). It stays
    // open until answered.
    void showAlert(const AlertView& alert);
    // Oldest first.
    const std::deque<AlertView>& openAlerts() const { return _openAlerts; }
    // Answers the oldest open alert with the button (logged as
    // "alert_button"); its delegate hears of it with the run loop's posted
    // work. False, with the reason, when no alert is open or it has no such
    // button.
    bool answerAlert(int buttonIndex, std::string* error);

    // The progress indicator: while shown, touches that begin go nowhere,
    // and so do their moves and their end.
    void showProgress(const std::string& status);
    void dismissProgress();
    bool isProgressShown() const { return _progressShown; }
    const std::string& progressStatus() const { return _progressStatus; }

    View* firstResponder() const { return _firstResponder; }
    void setFirstResponder(View* view) { _firstResponder = view; }

    // An observer registered twice hears each notification twice.
    void addKeyboardObserver(KeyboardObserver* observer);
    void removeKeyboardObserver(KeyboardObserver* observer);

    // From the backend. Touches are in the screen's points and go to the key
    // window's root view; text goes to the first responder.
    void sendTouches(TouchPhase phase, const TouchSet& touches);
    void sendLifecycleEvent(LifecycleEvent event);
    void sendText(const std::string& text);
    void sendDeleteBackward();
    void postKeyboardNotification(const KeyboardNotification& notification);

private:
    // From the life-cycle events delivered so far; active from the launch.
    enum class ApplicationState { Active, Inactive, Background };

    TouchSet touchesPastTheProgress(TouchPhase phase, const TouchSet& touches);
    void noteLifecycleEvent(LifecycleEvent event);
    void deliverDueReminders();

    std::unique_ptr<Backend> _backend;
    DeviceProfile _device;
    RunLoop _runLoop;
    Services _services;
    ServiceSettings _settings;
    ApplicationDelegate* _delegate = nullptr;
    ApplicationState _applicationState = ApplicationState::Active;
    std::deque<AlertView> _openAlerts;
    bool _progressShown = false;
    std::string _progressStatus;
    // Touches that began under the progress indicator.
    std::set<intptr_t> _touchesUnderProgress;
    bool _quit = false;
    int _exitStatus = 0;
    Window* _keyWindow = nullptr;
    InterfaceOrientation _statusBarOrientation = InterfaceOrientation::Portrait;
    bool _statusBarHidden = false;
    View* _firstResponder = nullptr;
    std::vector<KeyboardObserver*> _keyboardObservers;
};

}  // namespace host
