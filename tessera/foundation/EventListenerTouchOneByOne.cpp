/*
 * Makes one-by-one touch listeners; the dispatcher calls their callbacks itself, so no routing
 * callback is set.
 */
#include "tessera/foundation/EventListenerTouchOneByOne.h"

namespace tessera {

const std::string EventListenerTouchOneByOne::LISTENER_ID = "__te_touch_one_by_one";

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    return autoreleaseIfInitialised(listener, listener->init());
}

// The dispatcher calls the touch callbacks itself, so there is no routing callback.
bool EventListenerTouchOneByOne::init() {
    return EventListener::init(Type::TOUCH_ONE_BY_ONE, LISTENER_ID, nullptr);
}

bool EventListenerTouchOneByOne::checkAvailable() {
    // Only the began callback counts, since every touch the listener later receives must first be
    // claimed by it.
    return static_cast<bool>(onTouchBegan);
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::clone() {
    EventListenerTouchOneByOne* copy = create();
    if (copy == nullptr) {
        return nullptr;
    }
    copy->onTouchBegan = onTouchBegan;
    copy->onTouchMoved = onTouchMoved;
    copy->onTouchEnded = onTouchEnded;
    copy->onTouchCancelled = onTouchCancelled;
    // The copy also takes the claimed touches and the swallow flag as they stand now.
    copy->_claimedTouches = _claimedTouches;
    copy->_needSwallow = _needSwallow;
    return copy;
}

}  // namespace tessera
