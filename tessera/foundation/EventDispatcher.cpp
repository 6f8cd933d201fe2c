/*
 * Keeps event listeners grouped by listener ID and delivers events to them. Each group is split
 * into scene-graph listeners, ordered by their node's drawing position, and fixed-priority
 * listeners, ordered by number. A dispatch counts its depth and holds the groups it walks; while
 * any dispatch runs, additions wait in a pending list and removals only unregister, leaving slots
 * in place. The flush at the end of a dispatch erases and releases unregistered slots of unheld
 * groups, and only the outermost flush drops empty groups and inserts pending listeners. Sorting
 * is lazy: adds, removals and node resumes set dirty flags that a later dispatch of that ID
 * applies.
 */
#include "tessera/foundation/EventDispatcher.h"

#include <algorithm>

#include "tessera/2d/Node.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventCustom.h"
#include "tessera/foundation/EventListenerAcceleration.h"
#include "tessera/foundation/EventListenerKeyboard.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/EventListenerVector.h"
#include "tessera/foundation/EventTouch.h"
#include "tessera/foundation/Log.h"

namespace tessera {

namespace {

// Only a starting capacity for the pending additions; the list grows past it as needed.
constexpr size_t kPendingAdditionsReserve = 50;
// Mouse events are routed to listeners registered under this ID.
const char* const kMouseListenerID = "__te_mouse";

// Touch events fall to the empty string, because dispatchTouchEvent and flushListenerChanges name
// the two touch IDs themselves. A custom event's ID is its name, so it reaches only listeners
// registered under that exact name.
std::string listenerIdForEvent(Event* event) {
    switch (event->getType()) {
        case Event::Type::KEYBOARD:
            return EventListenerKeyboard::LISTENER_ID;
        case Event::Type::ACCELERATION:
            return EventListenerAcceleration::LISTENER_ID;
        case Event::Type::MOUSE:
            return kMouseListenerID;
        case Event::Type::CUSTOM:
            return static_cast<EventCustom*>(event)->getEventName();
        default:
            return "";
    }
}

// Null covers slots emptied by dropRemovedSlot while a list is held; unregistered ones were
// removed during the running dispatch and are skipped though still listed.
bool isCallable(const EventListener* listener) {
    return listener != nullptr && listener->isEnabled() && !listener->isPaused() && listener->isRegistered();
}

// Counts one running dispatch, whichever way it ends.
class DispatchDepth {
public:
    // The counter goes up here and down in the destructor, so a return, or an exception escaping a
    // callback, still leaves the depth right.
    explicit DispatchDepth(int& depth) : _depth(depth) { ++_depth; }
    ~DispatchDepth() { --_depth; }
    DispatchDepth(const DispatchDepth&) = delete;
    DispatchDepth& operator=(const DispatchDepth&) = delete;

private:
    int& _depth;
};

}  // namespace

// The touches not yet swallowed; the cursor designates, among them, the touch
// being dispatched to the one-by-one listeners.
struct EventDispatcher::TouchWalk {
    // A copy of the event's touches, shrunk as one-by-one listeners swallow them; what is left
    // goes to the all-at-once listeners.
    std::vector<Touch*> remaining;
    // Advances past a kept touch and stays put when the touch is erased, since the next touch then
    // slides into its place.
    size_t cursor = 0;
    // Set only when both touch groups exist; without all-at-once listeners nothing reads
    // remaining, so it is left whole.
    bool isNeedsMutableSet = false;
    // Reset for each touch; tells the outer loop whether the cursor must stay.
    bool isSwallowed = false;
};

EventDispatcher::EventDispatcher() {
    _toAddedListeners.reserve(kPendingAdditionsReserve);
    // These IDs are spared by removeAllEventListeners, so their listeners survive a general clear.
    _internalCustomListenerIDs.insert("event_come_to_foreground");
    _internalCustomListenerIDs.insert("event_come_to_background");
}

EventDispatcher::~EventDispatcher() {
    // Emptied first so that the removal below also takes the listeners of the internal IDs.
    _internalCustomListenerIDs.clear();
    removeAllEventListeners();
    // Listeners still waiting under an id that never got an entry are out of
    // reach of removeAllEventListeners.
    for (EventListener* listener : takePendingWhere([](EventListener*) { return true; })) {
        listener->setRegistered(false);
        listener->release();
    }
}

// Null when no entry exists for the ID; unlike the map lookup in insertEventListener, it never
// creates one.
EventListenerVector* EventDispatcher::findEntry(const std::string& listenerID) const {
    auto found = _listenerMap.find(listenerID);
    return found == _listenerMap.end() ? nullptr : found->second;
}

// Adding

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (listener == nullptr || node == nullptr) {
        log("EventDispatcher: refusing to add a listener without a listener or a node");
        return;
    }
    // A listener whose checkAvailable fails is dropped without a log here.
    if (!listener->checkAvailable()) {
        return;
    }
    // If the listener is still listed from a removal in the running dispatch, isAdded lets it
    // through and addEventListener clears the old slot first.
    if (isAdded(listener)) {
        log("EventDispatcher: the listener \"%s\" was added already", listener->getListenerID().c_str());
        return;
    }
    // Priority 0 is what insertEventListener reads as scene-graph. Paused state is left alone;
    // insertEventListener resumes the node's listeners only when the node is running.
    listener->setAssociatedNode(node);
    listener->setFixedPriority(0);
    listener->setRegistered(true);
    addEventListener(listener);
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority) {
    if (listener == nullptr) {
        log("EventDispatcher: refusing to add a null listener");
        return;
    }
    // With 0, insertEventListener would treat the listener as scene-graph and call into its null
    // node.
    if (fixedPriority == 0) {
        log("EventDispatcher: refusing the fixed priority 0, which marks scene-graph listeners");
        return;
    }
    if (!listener->checkAvailable()) {
        return;
    }
    if (isAdded(listener)) {
        log("EventDispatcher: the listener \"%s\" was added already", listener->getListenerID().c_str());
        return;
    }
    // A fixed-priority listener has no node, so removals by target and node ranking pass it by.
    listener->setAssociatedNode(nullptr);
    listener->setFixedPriority(fixedPriority);
    listener->setRegistered(true);
    // No node will ever resume it.
    listener->setPaused(false);
    addEventListener(listener);
}

// Listed and registered, or pending. A listener removed during a dispatch
// stays listed, unregistered, until the dispatch ends: that one may come back.
bool EventDispatcher::isAdded(EventListener* listener) const {
    // Pending additions count as added whatever their registered flag, though they are in no list
    // yet.
    if (std::find(_toAddedListeners.begin(), _toAddedListeners.end(), listener) != _toAddedListeners.end()) {
        return true;
    }
    EventListenerVector* entry = findEntry(listener->getListenerID());
    if (entry == nullptr || !listener->isRegistered()) {
        return false;
    }
    // Both lists are searched because the entry does not say which one holds the listener; either
    // list may be null.
    for (std::vector<EventListener*>* list :
         {entry->getSceneGraphPriorityListeners(), entry->getFixedPriorityListeners()}) {
        if (list != nullptr && std::find(list->begin(), list->end(), listener) != list->end()) {
            return true;
        }
    }
    return false;
}

// A listener removed during a dispatch and added again before its slot was
// erased would otherwise be listed twice. A walk may still be running over a
// held list, so there the slot is only emptied; the flush erases it.
void EventDispatcher::dropRemovedSlot(EventListener* listener) {
    EventListenerVector* entry = findEntry(listener->getListenerID());
    if (entry == nullptr) {
        return;
    }
    for (std::vector<EventListener*>* list :
         {entry->getSceneGraphPriorityListeners(), entry->getFixedPriorityListeners()}) {
        if (list == nullptr) {
            continue;
        }
        auto slot = std::find(list->begin(), list->end(), listener);
        if (slot == list->end()) {
            continue;
        }
        // The emptied slot is skipped by isCallable during the walk and compacted away by
        // eraseUnregistered.
        if (entry->isHeld()) {
            *slot = nullptr;
        } else {
            list->erase(slot);
        }
        markListenersDirty(listener->getListenerID(),
                           list == entry->getSceneGraphPriorityListeners() ? SCENE_GRAPH : FIXED);
        // Drops the reference the old slot held; only the first slot found is dropped.
        listener->release();
        return;
    }
}

void EventDispatcher::addEventListener(EventListener* listener) {
    // Retained before dropRemovedSlot releases the old slot's reference, so a listener re-added
    // during its own removal never reaches zero in between.
    listener->retain();
    dropRemovedSlot(listener);
    // During any dispatch, even of another ID, the add waits for the outermost flush, so no list
    // being walked grows.
    if (_inDispatch == 0) {
        insertEventListener(listener);
    } else {
        _toAddedListeners.push_back(listener);
    }
}

void EventDispatcher::insertEventListener(EventListener* listener) {
    const std::string& listenerID = listener->getListenerID();
    // The reference into the map creates an empty slot for a new ID. The fresh entry placed there
    // is owned by the map until dropEmptyEntries or a removal deletes it.
    EventListenerVector*& entry = _listenerMap[listenerID];
    if (entry == nullptr) {
        entry = new EventListenerVector();
    }
    entry->add(listener);

    // A nonzero priority means fixed. Scene-graph listeners are also indexed by node, so removals,
    // pauses and resumes by target can find them.
    if (listener->getFixedPriority() != 0) {
        markListenersDirty(listenerID, FIXED);
        return;
    }
    markListenersDirty(listenerID, SCENE_GRAPH);
    Node* node = listener->getAssociatedNode();
    attachListenerToNode(node, listener);
    // A listener added to a node already running is unpaused at once, and the node is marked for
    // re-ranking. Otherwise its paused state stays as it was.
    if (node->isRunning()) {
        resumeEventListenersForTarget(node);
    }
}

void EventDispatcher::attachListenerToNode(Node* node, EventListener* listener) {
    // Creates the node's vector on first use.
    _nodeListenersMap[node].push_back(listener);
}

void EventDispatcher::detachListenerFromNode(Node* node, EventListener* listener) {
    auto found = _nodeListenersMap.find(node);
    if (found == _nodeListenersMap.end()) {
        return;
    }
    std::vector<EventListener*>& listeners = found->second;
    auto slot = std::find(listeners.begin(), listeners.end(), listener);
    if (slot != listeners.end()) {
        listeners.erase(slot);
    }
    // The key goes with its last listener, so no empty vector is left. setDirtyForNode and
    // assignNodePriorities read a key here as a node with listeners.
    if (listeners.empty()) {
        _nodeListenersMap.erase(found);
    }
}

void EventDispatcher::markListenersDirty(const std::string& listenerID, SortFlag flag) {
    // Flags accumulate by bitwise or until sortListenersIfDirty clears them.
    _sortFlags[listenerID] |= flag;
}

// Removing

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (listener == nullptr) {
        return;
    }
    bool isFound = false;
    // The loop stops after the first entry that lists the listener. On its way it deletes any
    // empty, unheld entry it passes, not only the one that matched.
    for (auto it = _listenerMap.begin(); it != _listenerMap.end() && !isFound;) {
        EventListenerVector* entry = it->second;
        if (unregisterFromList(entry->getSceneGraphPriorityListeners(), listener)) {
            markListenersDirty(listener->getListenerID(), SCENE_GRAPH);
            isFound = true;
        } else if (unregisterFromList(entry->getFixedPriorityListeners(), listener)) {
            markListenersDirty(listener->getListenerID(), FIXED);
            isFound = true;
        }
        // An entry that a dispatch holds is never deleted under it.
        if (entry->empty() && !entry->isHeld()) {
            _sortFlags.erase(it->first);
            delete entry;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }
    if (isFound) {
        listener->release();
        return;
    }

    // Reached only when no list held the listener: one added during a dispatch is still pending
    // and is taken out before insertion, and the add's reference is released.
    for (EventListener* pending : takePendingWhere([listener](EventListener* l) { return l == listener; })) {
        pending->setRegistered(false);
        pending->release();
    }
}

// Takes a temporary reference, so the listener outlives its own removal.
bool EventDispatcher::unregisterFromList(std::vector<EventListener*>* list, EventListener* listener) {
    if (list == nullptr) {
        return false;
    }
    auto slot = std::find(list->begin(), list->end(), listener);
    if (slot == list->end()) {
        return false;
    }
    // Outside a dispatch, this reference is dropped again below with the slot, and the caller
    // drops the add's own. During a dispatch, it stands for the slot that stays listed, and the
    // flush releases it after erasing the slot.
    listener->retain();
    listener->setRegistered(false);
    // The node link goes even during a dispatch, so pauses and removals by target no longer reach
    // this listener.
    if (Node* node = listener->getAssociatedNode()) {
        detachListenerFromNode(node, listener);
        listener->setAssociatedNode(nullptr);
    }
    if (_inDispatch == 0) {
        list->erase(slot);
        listener->release();
    }
    return true;
}

std::vector<EventListener*> EventDispatcher::takePendingWhere(
    const std::function<bool(EventListener*)>& matches) {
    std::vector<EventListener*> taken;
    // stable_partition keeps the order of both halves: the listeners that stay are later inserted
    // in their original order, and the matched ones move to the tail and are cut off. Example: [A,
    // B, C] taking B leaves [A, C] and returns [B].
    auto kept = std::stable_partition(_toAddedListeners.begin(), _toAddedListeners.end(),
                                      [&matches](EventListener* listener) { return !matches(listener); });
    taken.assign(kept, _toAddedListeners.end());
    _toAddedListeners.erase(kept, _toAddedListeners.end());
    return taken;
}

void EventDispatcher::removeEventListenersForId(const std::string& listenerID) {
    auto found = _listenerMap.find(listenerID);
    if (found != _listenerMap.end()) {
        EventListenerVector* entry = found->second;
        std::vector<EventListener*> released;
        for (std::vector<EventListener*>* list :
             {entry->getSceneGraphPriorityListeners(), entry->getFixedPriorityListeners()}) {
            if (list == nullptr) {
                continue;
            }
            for (EventListener* listener : *list) {
                // Skips slots emptied by dropRemovedSlot, whose reference is already gone.
                if (listener == nullptr) {
                    continue;
                }
                listener->setRegistered(false);
                if (Node* node = listener->getAssociatedNode()) {
                    detachListenerFromNode(node, listener);
                    listener->setAssociatedNode(nullptr);
                }
                // During a dispatch the listeners stay listed and unregistered and the entry
                // survives; a later flush of this ID erases and releases them.
                if (_inDispatch == 0) {
                    released.push_back(listener);
                }
            }
        }
        _sortFlags.erase(listenerID);
        if (_inDispatch == 0) {
            delete entry;
            _listenerMap.erase(found);
        }
        // Released once the dispatcher's own state is settled, in case a
        // listener's end reaches back into it.
        for (EventListener* listener : released) {
            listener->release();
        }
    }

    // Pending listeners of the ID never reached a list and hold only the add's reference.
    for (EventListener* pending :
         takePendingWhere([&listenerID](EventListener* l) { return l->getListenerID() == listenerID; })) {
        pending->setRegistered(false);
        pending->release();
    }
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<std::string> listenerIDs;
    // IDs are gathered first because removeEventListenersForId erases from the map being walked.
    for (const auto& [listenerID, entry] : _listenerMap) {
        if (_internalCustomListenerIDs.count(listenerID) == 0) {
            listenerIDs.push_back(listenerID);
        }
    }
    for (const std::string& listenerID : listenerIDs) {
        removeEventListenersForId(listenerID);
    }
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
    // Rank and dirty mark for this node are dropped, so nothing keyed by it stays behind.
    _nodePriorityMap.erase(target);
    _dirtyNodes.erase(target);

    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        // Copied, because each removeEventListener detaches from this vector and may erase it from
        // the map.
        const std::vector<EventListener*> listeners = found->second;
        for (EventListener* listener : listeners) {
            removeEventListener(listener);
        }
    }

    // Listeners added to this node during a dispatch are still pending; they are dropped here
    // along with their node link.
    for (EventListener* pending :
         takePendingWhere([target](EventListener* l) { return l->getAssociatedNode() == target; })) {
        pending->setAssociatedNode(nullptr);
        pending->setRegistered(false);
        pending->release();
    }

    if (recursive) {
        // Recursion runs over the node's current children only.
        for (Node* child : target->getChildren()) {
            removeEventListenersForTarget(child, true);
        }
    }
}

// Pausing and ordering

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
    // Only scene-graph listeners are keyed by node, so fixed-priority ones are never paused here.
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* listener : found->second) {
            listener->setPaused(true);
        }
    }
    if (recursive) {
        for (Node* child : target->getChildren()) {
            pauseEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
    auto found = _nodeListenersMap.find(target);
    if (found != _nodeListenersMap.end()) {
        for (EventListener* listener : found->second) {
            listener->setPaused(false);
        }
    }
    // The node and every descendant with listeners are marked dirty, whatever recursive says, so
    // the next dispatch re-ranks them.
    setDirtyForNode(target);
    if (recursive) {
        for (Node* child : target->getChildren()) {
            resumeEventListenersForTarget(child, true);
        }
    }
}

void EventDispatcher::setDirtyForNode(Node* node) {
    if (_nodeListenersMap.count(node) != 0) {
        // Only a mark; applyDirtyNodes turns it into sort flags at the start of the next dispatch.
        _dirtyNodes.insert(node);
    }
    for (Node* child : node->getChildren()) {
        setDirtyForNode(child);
    }
}

// Dispatching

void EventDispatcher::suspendForTransition() {
    // Nested transitions count up, and the dispatcher stays disabled until each has ended.
    ++_transitionsRunning;
    setEnabled(false);
}

void EventDispatcher::resumeAfterTransition() {
    // A resume at zero does nothing rather than wrap; only the last running transition re-enables
    // here. Example: two suspends and one resume leave it disabled.
    if (_transitionsRunning > 0 && --_transitionsRunning == 0) {
        setEnabled(true);
    }
}

void EventDispatcher::dispatchEvent(Event* event) {
    // A disabled dispatcher drops the event without flushing, so pending changes wait for a later
    // dispatch.
    if (!_isEnabled) {
        return;
    }
    // Applied before sorting, so listeners of freshly resumed nodes are ranked for this very
    // event.
    applyDirtyNodes();
    // Counted for the whole call; the flush below still sees this dispatch as running, so a depth
    // of 1 means outermost.
    DispatchDepth depth(_inDispatch);

    if (event->getType() == Event::Type::TOUCH) {
        dispatchTouchEvent(static_cast<EventTouch*>(event));
        return;
    }

    const std::string listenerID = listenerIdForEvent(event);
    sortListenersIfDirty(listenerID);
    if (EventListenerVector* listeners = findEntry(listenerID)) {
        // Held while walking, so nested dispatches neither sort, flush nor delete this entry under
        // the walk.
        listeners->hold();
        dispatchToListeners(listeners, [event](EventListener* listener) {
            event->setCurrentTarget(listener->getAssociatedNode());
            if (listener->_onEvent) {
                listener->_onEvent(event);
            }
            return event->isStopped();
        });
        listeners->unhold();
    }
    flushListenerChanges(event);
}

void EventDispatcher::applyDirtyNodes() {
    // Each dirty node sets a scene-graph sort flag on every ID its listeners use; nodes that lost
    // all listeners since being marked are skipped.
    for (Node* node : _dirtyNodes) {
        auto found = _nodeListenersMap.find(node);
        if (found == _nodeListenersMap.end()) {
            continue;
        }
        for (EventListener* listener : found->second) {
            markListenersDirty(listener->getListenerID(), SCENE_GRAPH);
        }
    }
    _dirtyNodes.clear();
}

// The lists keep their length while held, so walking them by index is safe
// whatever the callbacks do.
void EventDispatcher::dispatchToListeners(EventListenerVector* listeners, const ListenerStep& step) {
    std::vector<EventListener*>* fixed = listeners->getFixedPriorityListeners();
    std::vector<EventListener*>* sceneGraph = listeners->getSceneGraphPriorityListeners();

    // index is shared by both fixed-priority passes, so the second resumes where the negatives
    // ended. Example: priorities -5, -1, 3, 7 with a negative count of 2 call -5, -1, then the
    // scene-graph listeners, then 3 and 7.
    size_t index = 0;
    if (fixed != nullptr && !fixed->empty()) {
        // Clamped to 0 and to the list size, so a count that no longer matches the list stays
        // within it.
        const size_t negatives =
            std::min(static_cast<size_t>(std::max(listeners->getNegativeCount(), 0)), fixed->size());
        for (; index < negatives; ++index) {
            EventListener* listener = (*fixed)[index];
            // A step returning true ends the whole walk, across all three passes.
            if (isCallable(listener) && step(listener)) {
                return;
            }
        }
    }
    if (sceneGraph != nullptr) {
        // The size is re-read on every pass. Scene-graph listeners come highest rank first, so the
        // node drawn last is reached before those under it.
        for (size_t sceneIndex = 0; sceneIndex < sceneGraph->size(); ++sceneIndex) {
            EventListener* listener = (*sceneGraph)[sceneIndex];
            if (isCallable(listener) && step(listener)) {
                return;
            }
        }
    }
    if (fixed != nullptr) {
        const size_t size = fixed->size();
        for (; index < size; ++index) {
            EventListener* listener = (*fixed)[index];
            if (isCallable(listener) && step(listener)) {
                return;
            }
        }
    }
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
    // Both touch IDs are sorted up front because one touch event goes to both groups.
    sortListenersIfDirty(EventListenerTouchOneByOne::LISTENER_ID);
    sortListenersIfDirty(EventListenerTouchAllAtOnce::LISTENER_ID);

    EventListenerVector* oneByOne = findEntry(EventListenerTouchOneByOne::LISTENER_ID);
    EventListenerVector* allAtOnce = findEntry(EventListenerTouchAllAtOnce::LISTENER_ID);
    if (oneByOne == nullptr && allAtOnce == nullptr) {
        return;
    }

    TouchWalk walk;
    walk.isNeedsMutableSet = oneByOne != nullptr && allAtOnce != nullptr;
    walk.remaining = event->getTouches();
    // A separate copy to iterate, since walk.remaining shrinks as touches are swallowed.
    const std::vector<Touch*> touches = event->getTouches();

    for (EventListenerVector* entry : {oneByOne, allAtOnce}) {
        if (entry != nullptr) {
            entry->hold();
        }
    }

    if (oneByOne != nullptr) {
        // Each touch makes its own walk over the one-by-one listeners; a swallowing listener ends
        // the walk for that touch only.
        for (Touch* touch : touches) {
            walk.isSwallowed = false;
            dispatchToListeners(oneByOne, [this, event, touch, &walk](EventListener* listener) {
                return dispatchTouchToOneByOne(listener, event, touch, walk);
            });
            // A stopped event skips the remaining touches and the all-at-once listeners.
            if (event->isStopped()) {
                break;
            }
            // Example: touches A, B, C where A and C are swallowed. A is erased at cursor 0; B is
            // kept and moves the cursor to 1; C is erased at 1. That leaves [B] for the
            // all-at-once listeners.
            if (!walk.isSwallowed) {
                ++walk.cursor;
            }
        }
    }
    // All-at-once listeners are skipped when every touch was swallowed.
    if (!event->isStopped() && allAtOnce != nullptr && !walk.remaining.empty()) {
        dispatchToListeners(allAtOnce, [this, event, &walk](EventListener* listener) {
            return dispatchTouchesToAllAtOnce(listener, event, walk);
        });
    }

    for (EventListenerVector* entry : {oneByOne, allAtOnce}) {
        if (entry != nullptr) {
            entry->unhold();
        }
    }
    // A stopped event is flushed here too, once the walks are over, rather
    // than from inside the step that saw it stop: the flush may insert into
    // the lists being walked.
    flushListenerChanges(event);
}

bool EventDispatcher::dispatchTouchToOneByOne(EventListener* listener, EventTouch* event, Touch* touch,
                                              TouchWalk& walk) {
    auto* touchListener = static_cast<EventListenerTouchOneByOne*>(listener);
    if (!touchListener->isRegistered()) {
        return false;
    }
    event->setCurrentTarget(touchListener->getAssociatedNode());

    // Touches this listener claimed on BEGAN; later phases reach it only for those.
    std::vector<Touch*>& claimed = touchListener->_claimedTouches;
    const auto isClaimedByListener = [&claimed, touch] {
        return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
    };
    // Leaves the claim list alone once the listener has been unregistered inside its callback.
    const auto releaseClaim = [&claimed, touch, touchListener] {
        if (!touchListener->isRegistered()) {
            return;
        }
        auto slot = std::find(claimed.begin(), claimed.end(), touch);
        if (slot != claimed.end()) {
            claimed.erase(slot);
        }
    };

    bool isClaimed = false;
    switch (event->getEventCode()) {
        case EventTouch::EventCode::BEGAN:
            if (touchListener->onTouchBegan) {
                // A true result claims the touch; the claim is kept only if the callback did not
                // remove its own listener.
                isClaimed = touchListener->onTouchBegan(touch, event);
                if (isClaimed && touchListener->isRegistered()) {
                    claimed.push_back(touch);
                }
            }
            break;
        case EventTouch::EventCode::MOVED:
            // MOVED, ENDED and CANCELLED reach only a listener that claimed the touch, and ENDED
            // and CANCELLED end the claim after their callback.
            if (isClaimedByListener()) {
                isClaimed = true;
                if (touchListener->onTouchMoved) {
                    touchListener->onTouchMoved(touch, event);
                }
            }
            break;
        case EventTouch::EventCode::ENDED:
            if (isClaimedByListener()) {
                isClaimed = true;
                if (touchListener->onTouchEnded) {
                    touchListener->onTouchEnded(touch, event);
                }
                releaseClaim();
            }
            break;
        case EventTouch::EventCode::CANCELLED:
            if (isClaimedByListener()) {
                isClaimed = true;
                if (touchListener->onTouchCancelled) {
                    touchListener->onTouchCancelled(touch, event);
                }
                releaseClaim();
            }
            break;
    }

    // A stop ends the walk whether or not the touch was claimed.
    if (event->isStopped()) {
        return true;
    }
    // Only a claiming, still-registered swallower ends the walk; one removed in its callback lets
    // lower listeners still see the touch.
    if (isClaimed && touchListener->isRegistered() && touchListener->isSwallowTouches()) {
        if (walk.isNeedsMutableSet) {
            // The touch leaves remaining only when all-at-once listeners exist to read it.
            walk.remaining.erase(walk.remaining.begin() + static_cast<std::ptrdiff_t>(walk.cursor));
            walk.isSwallowed = true;
        }
        return true;
    }
    return false;
}

bool EventDispatcher::dispatchTouchesToAllAtOnce(EventListener* listener, EventTouch* event,
                                                 TouchWalk& walk) {
    auto* touchListener = static_cast<EventListenerTouchAllAtOnce*>(listener);
    if (!touchListener->isRegistered()) {
        return false;
    }
    event->setCurrentTarget(touchListener->getAssociatedNode());

    // These are only the touches no one-by-one listener swallowed, in their original order.
    const std::vector<Touch*>& touches = walk.remaining;
    switch (event->getEventCode()) {
        case EventTouch::EventCode::BEGAN:
            if (touchListener->onTouchesBegan) {
                touchListener->onTouchesBegan(touches, event);
            }
            break;
        case EventTouch::EventCode::MOVED:
            if (touchListener->onTouchesMoved) {
                touchListener->onTouchesMoved(touches, event);
            }
            break;
        case EventTouch::EventCode::ENDED:
            if (touchListener->onTouchesEnded) {
                touchListener->onTouchesEnded(touches, event);
            }
            break;
        case EventTouch::EventCode::CANCELLED:
            if (touchListener->onTouchesCancelled) {
                touchListener->onTouchesCancelled(touches, event);
            }
            break;
    }
    // Returns the stop flag so a stop ends the all-at-once walk.
    return event->isStopped();
}

// Sorting

void EventDispatcher::sortListenersIfDirty(const std::string& listenerID) {
    auto flags = _sortFlags.find(listenerID);
    if (flags == _sortFlags.end() || flags->second == NONE) {
        return;
    }
    // An outer dispatch is walking these lists: they keep their order, and
    // the flags, until a dispatch that holds nothing sorts them.
    EventListenerVector* entry = findEntry(listenerID);
    if (entry != nullptr && entry->isHeld()) {
        return;
    }
    const unsigned int dirty = flags->second;
    flags->second = NONE;

    // FIXED and SCENE_GRAPH are separate bits, and either or both may be set.
    if ((dirty & FIXED) != 0) {
        sortFixedPriorityListeners(listenerID);
    }
    if ((dirty & SCENE_GRAPH) != 0) {
        if (Scene* runningScene = Director::getInstance()->getRunningScene()) {
            sortSceneGraphListeners(listenerID, runningScene);
        } else {
            // With no running scene, the scene-graph order waits. Only that bit is put back, since
            // the fixed sort is already done.
            _sortFlags[listenerID] = SCENE_GRAPH;
        }
    }
}

// Stable: listeners of equal priority keep the order of their insertion.
void EventDispatcher::sortFixedPriorityListeners(const std::string& listenerID) {
    EventListenerVector* entry = findEntry(listenerID);
    if (entry == nullptr || entry->getFixedPriorityListeners() == nullptr) {
        return;
    }
    std::vector<EventListener*>& fixed = *entry->getFixedPriorityListeners();
    std::stable_sort(fixed.begin(), fixed.end(), [](const EventListener* a, const EventListener* b) {
        return a->getFixedPriority() < b->getFixedPriority();
    });
    // Counts the leading negatives after the sort; dispatchToListeners calls these before the
    // scene-graph listeners. Example: -2, -2, 4 gives 2.
    int negatives = 0;
    while (static_cast<size_t>(negatives) < fixed.size() && fixed[negatives]->getFixedPriority() < 0) {
        ++negatives;
    }
    entry->setNegativeCount(negatives);
}

// Stable: several listeners of one node keep the order of their insertion.
void EventDispatcher::sortSceneGraphListeners(const std::string& listenerID, Node* root) {
    EventListenerVector* entry = findEntry(listenerID);
    if (entry == nullptr || entry->getSceneGraphPriorityListeners() == nullptr) {
        return;
    }
    // Ranks restart from 1 on each sort, and the map is rebuilt from the running scene every time.
    _nodePriorityIndex = 0;
    _nodePriorityMap.clear();
    assignNodePriorities(root, true);

    std::vector<EventListener*>& sceneGraph = *entry->getSceneGraphPriorityListeners();
    // A node outside the running scene, or no node at all, ranks 0: last.
    for (EventListener* listener : sceneGraph) {
        // emplace leaves nodes already ranked untouched.
        _nodePriorityMap.emplace(listener->getAssociatedNode(), 0);
    }
    std::stable_sort(
        sceneGraph.begin(), sceneGraph.end(), [this](const EventListener* a, const EventListener* b) {
            // Descending rank puts the node drawn latest first. at() finds every key, since each
            // listed node was given a rank just above.
            return _nodePriorityMap.at(a->getAssociatedNode()) > _nodePriorityMap.at(b->getAssociatedNode());
        });
}

// Ranks grow with the global Z order and, within one, with the drawing order:
// children of negative local Z before their parent, the parent before the rest.
void EventDispatcher::assignNodePriorities(Node* node, bool isRootNode) {
    RefVector<Node>& children = node->getChildren();
    size_t index = 0;
    for (; index < children.size(); ++index) {
        Node* child = children.at(index);
        // The split reads children in stored order and stops at the first null child or the first
        // with a local Z of 0 or more. Any later child, negative or not, is visited after the
        // parent.
        if (child == nullptr || child->getLocalZOrder() >= 0) {
            break;
        }
        assignNodePriorities(child, false);
    }
    // Only nodes with listeners are ranked; the others are just passed through by the walk.
    if (_nodeListenersMap.count(node) != 0) {
        // Nodes are bucketed by global Z, and within a bucket they stay in visit order.
        _globalZOrderNodeMap[node->getGlobalZOrder()].push_back(node);
    }
    for (; index < children.size(); ++index) {
        if (Node* child = children.at(index)) {
            assignNodePriorities(child, false);
        }
    }

    // Only the root call turns the buckets into ranks, once the whole tree has been visited.
    if (!isRootNode) {
        return;
    }
    std::vector<float> globalZOrders;
    globalZOrders.reserve(_globalZOrderNodeMap.size());
    for (const auto& [globalZOrder, nodes] : _globalZOrderNodeMap) {
        globalZOrders.push_back(globalZOrder);
    }
    // Ascending global Z, then visit order, gives ascending ranks. Example: P at global Z 0, its
    // child C of non-negative local Z also at 0, and Q at 5 rank P 1, C 2, Q 3, so listeners run
    // Q, C, P.
    std::sort(globalZOrders.begin(), globalZOrders.end());
    for (float globalZOrder : globalZOrders) {
        for (Node* ranked : _globalZOrderNodeMap[globalZOrder]) {
            _nodePriorityMap[ranked] = ++_nodePriorityIndex;
        }
    }
    // Cleared so the next sort starts with empty buckets.
    _globalZOrderNodeMap.clear();
}

// Flushing

void EventDispatcher::flushListenerChanges(Event* event) {
    std::vector<EventListener*> released;
    // A touch event walked both touch groups, so both are flushed.
    if (event->getType() == Event::Type::TOUCH) {
        flushEntry(EventListenerTouchOneByOne::LISTENER_ID, released);
        flushEntry(EventListenerTouchAllAtOnce::LISTENER_ID, released);
    } else {
        flushEntry(listenerIdForEvent(event), released);
    }

    // Inner flushes leave empty entries and pending additions to the outermost one.
    const bool isOutermost = _inDispatch <= 1;
    if (isOutermost) {
        dropEmptyEntries();
    }
    // Released once the lists are settled, in case a listener's end reaches
    // back into the dispatcher.
    for (EventListener* listener : released) {
        listener->release();
    }
    if (!isOutermost) {
        return;
    }
    // Pending listeners go in the order they were added; each insert marks its ID dirty, so the
    // next dispatch sorts it in.
    for (EventListener* listener : _toAddedListeners) {
        insertEventListener(listener);
    }
    _toAddedListeners.clear();
}

// An entry that an outer dispatch holds is left to that dispatch's own flush.
void EventDispatcher::flushEntry(const std::string& listenerID, std::vector<EventListener*>& released) {
    EventListenerVector* entry = findEntry(listenerID);
    if (entry == nullptr || entry->isHeld()) {
        return;
    }
    eraseUnregistered(entry->getSceneGraphPriorityListeners(), released);
    eraseUnregistered(entry->getFixedPriorityListeners(), released);
    // An emptied list is dropped, so an entry with nothing left listed becomes empty for
    // dropEmptyEntries.
    if (entry->getSceneGraphPriorityListeners() != nullptr &&
        entry->getSceneGraphPriorityListeners()->empty()) {
        entry->dropSceneGraphList();
    }
    if (entry->getFixedPriorityListeners() != nullptr && entry->getFixedPriorityListeners()->empty()) {
        entry->dropFixedList();
    }
}

// Keeps the order of the others; emptied slots go as well.
void EventDispatcher::eraseUnregistered(std::vector<EventListener*>* list,
                                        std::vector<EventListener*>& released) {
    if (list == nullptr) {
        return;
    }
    // Compacts in place. Nulls are skipped without a release, their reference having gone in
    // dropRemovedSlot. Example: [A, null, B unregistered, C] becomes [A, C], with B to release.
    size_t kept = 0;
    for (EventListener* listener : *list) {
        if (listener == nullptr) {
            continue;
        }
        if (listener->isRegistered()) {
            (*list)[kept++] = listener;
        } else {
            released.push_back(listener);
        }
    }
    list->resize(kept);
}

void EventDispatcher::dropEmptyEntries() {
    for (auto it = _listenerMap.begin(); it != _listenerMap.end();) {
        // Held entries survive even when empty, since a dispatch still walks them.
        if (it->second->empty() && !it->second->isHeld()) {
            _sortFlags.erase(it->first);
            delete it->second;
            it = _listenerMap.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace tessera
