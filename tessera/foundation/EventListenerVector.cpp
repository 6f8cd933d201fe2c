/*
 * Keeps the two listener lists of one id, creating each on its first add and deleting them on drop
 * or destruction. add chooses by fixed priority: 0 goes to the scene-graph list, any other value,
 * negative or positive, to the fixed list. empty treats a missing list like one with no listeners.
 */
#include "tessera/foundation/EventListenerVector.h"

#include "tessera/foundation/EventListener.h"

namespace tessera {

namespace {
// Room reserved in each new list, so up to 100 adds do not reallocate it.
constexpr size_t kListReserve = 100;

std::vector<EventListener*>* newList() {
    auto* list = new std::vector<EventListener*>();
    list->reserve(kListReserve);
    return list;
}
}  // namespace

EventListenerVector::~EventListenerVector() {
    delete _fixedListeners;
    delete _sceneGraphListeners;
}

void EventListenerVector::add(EventListener* listener) {
    // A fixed priority of 0 marks a scene-graph listener, so it must be set before add.
    if (listener->getFixedPriority() == 0) {
        if (_sceneGraphListeners == nullptr) {
            _sceneGraphListeners = newList();
        }
        _sceneGraphListeners->push_back(listener);
    } else {
        if (_fixedListeners == nullptr) {
            _fixedListeners = newList();
        }
        _fixedListeners->push_back(listener);
    }
}

// Deletes only the list; the listeners it held are not released here.
void EventListenerVector::dropSceneGraphList() {
    delete _sceneGraphListeners;
    _sceneGraphListeners = nullptr;
}

void EventListenerVector::dropFixedList() {
    delete _fixedListeners;
    _fixedListeners = nullptr;
}

bool EventListenerVector::empty() const {
    return (_fixedListeners == nullptr || _fixedListeners->empty()) &&
           (_sceneGraphListeners == nullptr || _sceneGraphListeners->empty());
}

}  // namespace tessera
