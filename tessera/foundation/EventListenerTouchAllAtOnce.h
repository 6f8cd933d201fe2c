#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessera/foundation/EventListener.h"

namespace tessera {

class Touch;

// Gets the touches of each phase together: those that no swallowing one-by-one
// listener kept for itself.
class EventListenerTouchAllAtOnce : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchAllAtOnce* create();

    bool checkAvailable() override;
    EventListenerTouchAllAtOnce* clone() override;

    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
    std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

private:
    EventListenerTouchAllAtOnce() = default;
    bool init();
};

}  // namespace tessera
