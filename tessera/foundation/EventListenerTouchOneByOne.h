#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tessera/foundation/EventListener.h"

namespace tessera {

class Touch;

// Gets each touch on its own. A touch whose began callback returns true is
// claimed: the listener then gets its moves and its end or cancellation, and,
// when it swallows touches, no listener after it gets that touch.
class EventListenerTouchOneByOne : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerTouchOneByOne* create();

    bool checkAvailable() override;
    EventListenerTouchOneByOne* clone() override;

    void setSwallowTouches(bool needSwallow) { _needSwallow = needSwallow; }
    bool isSwallowTouches() const { return _needSwallow; }
    // Not retained.
    const std::vector<Touch*>& getClaimedTouches() const { return _claimedTouches; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;

    EventListenerTouchOneByOne() = default;
    bool init();

    std::vector<Touch*> _claimedTouches;
    bool _needSwallow = false;
};

}  // namespace tessera
