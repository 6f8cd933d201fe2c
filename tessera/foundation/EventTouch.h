#pragma once

#include <vector>

#include "tessera/foundation/Event.h"

namespace tessera {

class Touch;

// The touches of one phase, made by the GL view for one dispatch. The event
// does not retain its touches.
class EventTouch : public Event {
public:
    enum class EventCode : int { BEGAN = 0, MOVED = 1, ENDED = 2, CANCELLED = 3 };

    EventTouch();

    EventCode getEventCode() const { return _eventCode; }
    void setEventCode(EventCode eventCode) { _eventCode = eventCode; }
    const std::vector<Touch*>& getTouches() const { return _touches; }
    void setTouches(const std::vector<Touch*>& touches) { _touches = touches; }
    void addTouch(Touch* touch) { _touches.push_back(touch); }

private:
    EventCode _eventCode = EventCode::BEGAN;
    std::vector<Touch*> _touches;
};

}  // namespace tessera
