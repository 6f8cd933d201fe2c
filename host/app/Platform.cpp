#include "host/app/Platform.h"

#include <algorithm>

#include "host/app/ApplicationDelegate.h"
#include "host/app/NotificationCenter.h"
#include "host/log/EventLog.h"
#include "host/log/PlatformLog.h"
#include "host/ui/View.h"
#include "host/ui/Window.h"

namespace host {

namespace {
Platform* currentPlatform = nullptr;
}  // namespace

Platform::Platform(std::unique_ptr<Backend> backend, const DeviceProfile& device)
    : _backend(std::move(backend)), _device(device), _runLoop(_backend->refreshClock()) {
    if (currentPlatform != nullptr) {
        platformLog("host: a second platform replaces the current one");
    }
    currentPlatform = this;
    EventLog::shared().setFrameSource([this] { return currentRefresh(); });
}

Platform::~Platform() {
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
    delegate.applicationWillTerminate();
    NotificationCenter::defaultCenter().postNotification(kApplicationWillTerminateNotification);
    return _exitStatus;
}

void Platform::launch(ApplicationDelegate& delegate) {
    _delegate = &delegate;
    delegate.applicationDidFinishLaunchingWithOptions();
    // The phone lays a shown window out once the launch has returned, before
    // the first frame.
    if (_keyWindow != nullptr) {
        _keyWindow->layoutIfNeeded();
    }
    delegate.applicationDidBecomeActive();
    NotificationCenter::defaultCenter().postNotification(kApplicationDidBecomeActiveNotification);
    _backend->deliverEvents(0, *this);
    _runLoop.runTasks();
    _backend->finishRefresh(0, *this);
}

void Platform::runRefresh() {
    const int64_t refresh = _runLoop.waitForRefresh();
    _backend->deliverEvents(refresh, *this);
    _runLoop.runTasks();
    _runLoop.fireDisplayLinks();
    _runLoop.notifyObservers();
    _backend->finishRefresh(refresh, *this);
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
    if (view == nullptr || touches.empty()) {
        return;
    }
    switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(touches);
            break;
        case TouchPhase::Moved:
            view->touchesMoved(touches);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(touches);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(touches);
            break;
    }
}

void Platform::sendLifecycleEvent(LifecycleEvent event) {
    EventLog::shared().add("lifecycle", {{"name", lifecycleEventName(event)}});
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
    const std::vector<KeyboardObserver*> observers = _keyboardObservers;
    for (KeyboardObserver* observer : observers) {
        if (std::find(_keyboardObservers.begin(), _keyboardObservers.end(), observer) !=
            _keyboardObservers.end()) {
            observer->onKeyboardNotification(notification);
        }
    }
}

}  // namespace host
