#pragma once

#include <string>

#include "tessera/foundation/Event.h"

namespace tessera {

// An event dispatched to the listeners whose identifier is its name.
class EventCustom : public Event {
public:
    explicit EventCustom(const std::string& eventName);

    const std::string& getEventName() const { return _eventName; }
    // Not owned.
    void* getUserData() const { return _userData; }
    void setUserData(void* userData) { _userData = userData; }

private:
    void* _userData = nullptr;
    std::string _eventName;
};

}  // namespace tessera
