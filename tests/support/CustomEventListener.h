#pragma once

#include <functional>
#include <string>

#include "tessera/foundation/EventCustom.h"
#include "tessera/foundation/EventListener.h"

namespace testing_support {

// Listens for the custom events of one name: the engine dispatches custom
// events to the listeners whose identifier is the event's name, but has no
// listener class of that kind.
class CustomEventListener : public tessera::EventListener {
public:
    using Callback = std::function<void(tessera::EventCustom*)>;

    static CustomEventListener* create(const std::string& eventName, const Callback& callback) {
        auto* listener = new CustomEventListener();
        return tessera::autoreleaseIfInitialised(listener, listener->init(eventName, callback));
    }

    bool checkAvailable() override { return true; }
    CustomEventListener* clone() override { return create(getListenerID(), _callback); }

private:
    CustomEventListener() = default;

    bool init(const std::string& eventName, const Callback& callback) {
        _callback = callback;
        // None of the engine's listener kinds: the dispatcher goes by the identifier.
        return EventListener::init(static_cast<Type>(0), eventName, [this](tessera::Event* event) {
            if (_callback) {
                _callback(static_cast<tessera::EventCustom*>(event));
            }
        });
    }

    Callback _callback;
};

}  // namespace testing_support
