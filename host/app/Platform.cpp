/*
 * Drives the application the way the phone would: run launches the delegate, calls runRefresh
 * until quit, then tells the delegate and the notification centre of termination. Each refresh
 * keeps a fixed order: wait for the clock, backend events, posted and delayed tasks, display
 * links, run-loop observers, due reminders, then the backend's finish. Because of that order, work
 * posted while handling an event runs in the same refresh. Backend events enter through the send
 * methods, which track the application state, withhold touches behind the progress indicator,
 * queue alerts oldest first and pass keyboard notifications to a copy of the observer list. A
 * file-level pointer records the current platform, which also supplies the event log's frame
 * numbers.
 */
#include "host/app/Platform.h"

#include <algorithm>

#include "host/app/ApplicationDelegate.h"
#include "host/app/NotificationCenter.h"
#include "host/log/EventLog.h"
#include "host/log/PlatformLog.h"
#include "host/services/ServiceTime.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host {

namespace {
// The most recently constructed platform; a destroyed one clears this only if it is still the
// current one.
Platform* currentPlatform = nullptr;
}  // namespace

Platform::Platform(std::unique_ptr<Backend> backend, const DeviceProfile& device)
    : _backend(std::move(backend)), _device(device), _runLoop(_backend->refreshClock()) {
    if (currentPlatform != nullptr) {
        platformLog("host: a second platform replaces the current one");
    }
    currentPlatform = this;
    // The event log stamps its entries with the refresh number at the clock's rate; the lambda
    // captures this, which is why the destructor clears it.
    EventLog::shared().setFrameSource([this] { return currentRefresh(); },
                                      _backend->refreshClock().refreshesPerSecond());
}

Platform::~Platform() {
    // An older platform destroyed after a newer one leaves the newer one current, with its frame
    // source in place.
    if (currentPlatform == this) {
        currentPlatform = nullptr;
        EventLog::shared().setFrameSource(nullptr);
    }
}

Platform* Platform::current() {
    return currentPlatform;
}

int Platform::run(ApplicationDelegate& delegate) {
    launch(delegate);
    while (!_quit) {
        runRefresh();
    }
    // The delegate hears of termination before any notification-centre observer does.
    delegate.applicationWillTerminate();
    NotificationCenter::defaultCenter().postNotification(kApplicationWillTerminateNotification);
    return _exitStatus;
}

void Platform::launch(ApplicationDelegate& delegate) {
    _delegate = &delegate;
    // The delegate may set the key window during launch; its layout waits until the launch has
    // returned.
    delegate.applicationDidFinishLaunchingWithOptions();
    // The phone lays a shown window out once the launch has returned, before
    // the first frame.
    if (_keyWindow != nullptr) {
        _keyWindow->layoutIfNeeded();
    }
    delegate.applicationDidBecomeActive();
    NotificationCenter::defaultCenter().postNotification(kApplicationDidBecomeActiveNotification);
    // Refresh 0 gets events and posted tasks but no display links or run-loop observers; those
    // begin with the first refresh from the clock.
    _backend->deliverEvents(0, *this);
    _runLoop.runTasks();
    _backend->finishRefresh(0, *this);
}

void Platform::runRefresh() {
    // The returned number may skip ahead when the clock fell behind.
    const int64_t refresh = _runLoop.waitForRefresh();
    _backend->deliverEvents(refresh, *this);
    _runLoop.runTasks();
    _runLoop.fireDisplayLinks();
    _runLoop.notifyObservers();
    deliverDueReminders();
    _backend->finishRefresh(refresh, *this);
}

// The phone shows a reminder by itself only while the application is not in front.
void Platform::deliverDueReminders() {
    // No reminders are delivered while the application is active or inactive, nor when no
    // notifications service is set.
    if (_applicationState == ApplicationState::Background && _services.notifications != nullptr) {
        _services.notifications->deliverDue(serviceTime());
    }
}

void Platform::addKeyboardObserver(KeyboardObserver* observer) {
    _keyboardObservers.push_back(observer);
}

void Platform::removeKeyboardObserver(KeyboardObserver* observer) {
    _keyboardObservers.erase(std::remove(_keyboardObservers.begin(), _keyboardObservers.end(), observer),
                             _keyboardObservers.end());
}

void Platform::sendTouches(TouchPhase phase, const TouchSet& touches) {
    View* view = _keyWindow != nullptr ? _keyWindow->rootView() : nullptr;
    const TouchSet passed = touchesPastTheProgress(phase, touches);
    // Nothing is sent when there is no key window, no root view, or every touch was withheld.
    if (view == nullptr || passed.empty()) {
        return;
    }
    switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(passed);
            break;
        case TouchPhase::Moved:
            view->touchesMoved(passed);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(passed);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(passed);
            break;
    }
}

// Example: touch 7 begins while the progress is shown, so it is recorded and withheld. After a
// dismissal its Moved is still withheld. Its Ended is withheld too and forgets 7, so a later touch
// reusing 7 passes. A touch that began before the progress appeared passes in every phase.
TouchSet Platform::touchesPastTheProgress(TouchPhase phase, const TouchSet& touches) {
    TouchSet passed;
    for (const Touch& touch : touches) {
        if (phase == TouchPhase::Began && _progressShown) {
            _touchesUnderProgress.insert(touch.identifier);
        } else if (_touchesUnderProgress.count(touch.identifier) != 0) {
            // A move keeps the identifier so that the touch's end is still withheld.
            if (phase != TouchPhase::Moved) {
                _touchesUnderProgress.erase(touch.identifier);
            }
        } else {
            passed.push_back(touch);
        }
    }
    return passed;
}

void Platform::showProgress(const std::string& status) {
    _progressShown = true;
    _progressStatus = status;
}

void Platform::dismissProgress() {
    _progressShown = false;
    _progressStatus.clear();
}

void Platform::showAlert(const AlertView& alert) {
    // Two buttons, for example, add the fields button_0 and button_1 after tag and message.
    std::vector<EventLog::Field> fields{{"tag", alert.tag}, {"message", alert.message}};
    const std::vector<std::string> buttons = alert.buttonTitles();
    for (size_t index = 0; index < buttons.size(); ++index) {
        fields.emplace_back("button_" + std::to_string(index), buttons[index]);
    }
    EventLog::shared().add("alert", fields);
    // Appended at the back while answers take the front, so alerts are answered oldest first.
    _openAlerts.push_back(alert);
    // The backend gets a reference into the deque, which stays valid when alerts are pushed at the
    // back and lasts until this alert is answered and popped.
    _backend->presentAlert(_openAlerts.back(), *this);
}

bool Platform::answerAlert(int buttonIndex, std::string* error) {
    if (_openAlerts.empty()) {
        *error = "no alert is open";
        return false;
    }
    const std::vector<std::string> buttons = _openAlerts.front().buttonTitles();
    // With two buttons, index 2 fails with "the alert has no button 2 (it has 2)" and the alert
    // stays open.
    if (buttonIndex < 0 || static_cast<size_t>(buttonIndex) >= buttons.size()) {
        *error = "the alert has no button " + std::to_string(buttonIndex) + " (it has " +
                 std::to_string(buttons.size()) + ")";
        return false;
    }
    // Moved out before the pop so that the alert outlives its place in the queue.
    AlertView alert = std::move(_openAlerts.front());
    _openAlerts.pop_front();
    EventLog::shared().add(
        "alert_button",
        {{"tag", alert.tag}, {"index", buttonIndex}, {"title", buttons[static_cast<size_t>(buttonIndex)]}});
    if (alert.delegate != nullptr) {
        // The delegate hears on the run loop's next runTasks, not inside answerAlert; the lambda
        // owns the alert it passes.
        _runLoop.post([alert = std::move(alert), buttonIndex] {
            alert.delegate->alertViewClickedButtonAtIndex(alert, buttonIndex);
        });
    }
    return true;
}

void Platform::noteLifecycleEvent(LifecycleEvent event) {
    // Only BecomeActive makes the application active; EnterForeground leaves it inactive, and a
    // memory warning changes nothing.
    switch (event) {
        case LifecycleEvent::BecomeActive:
            _applicationState = ApplicationState::Active;
            break;
        case LifecycleEvent::ResignActive:
        case LifecycleEvent::EnterForeground:
            _applicationState = ApplicationState::Inactive;
            break;
        case LifecycleEvent::EnterBackground:
            _applicationState = ApplicationState::Background;
            break;
        case LifecycleEvent::MemoryWarning:
            break;
    }
}

void Platform::sendLifecycleEvent(LifecycleEvent event) {
    // Logged and the state noted even before launch, when no delegate is set.
    EventLog::shared().add("lifecycle", {{"name", lifecycleEventName(event)}});
    noteLifecycleEvent(event);
    if (_delegate == nullptr) {
        return;
    }
    switch (event) {
        case LifecycleEvent::BecomeActive:
            _delegate->applicationDidBecomeActive();
            NotificationCenter::defaultCenter().postNotification(kApplicationDidBecomeActiveNotification);
            break;
        case LifecycleEvent::ResignActive:
            _delegate->applicationWillResignActive();
            NotificationCenter::defaultCenter().postNotification(kApplicationWillResignActiveNotification);
            break;
        // Entering the background or the foreground reaches only the delegate; no notification is
        // posted for either.
        case LifecycleEvent::EnterBackground:
            _delegate->applicationDidEnterBackground();
            break;
        case LifecycleEvent::EnterForeground:
            _delegate->applicationWillEnterForeground();
            break;
        case LifecycleEvent::MemoryWarning:
            _delegate->applicationDidReceiveMemoryWarning();
            break;
    }
}

void Platform::sendText(const std::string& text) {
    // Text arriving with no first responder is dropped.
    if (_firstResponder != nullptr) {
        _firstResponder->insertText(text);
    }
}

void Platform::sendDeleteBackward() {
    if (_firstResponder != nullptr) {
        _firstResponder->deleteBackward();
    }
}

void Platform::postKeyboardNotification(const KeyboardNotification& notification) {
    // Delivered from a copy so that an observer may remove itself or others. The find skips any
    // removed meanwhile, and one added during delivery is not called. An observer listed twice is
    // called twice.
    const std::vector<KeyboardObserver*> observers = _keyboardObservers;
    for (KeyboardObserver* observer : observers) {
        if (std::find(_keyboardObservers.begin(), _keyboardObservers.end(), observer) !=
            _keyboardObservers.end()) {
            observer->onKeyboardNotification(notification);
        }
    }
}

}  // namespace host
