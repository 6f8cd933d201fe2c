#pragma once

#include <functional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tessera/foundation/Ref.h"

namespace tessera {

class Event;
class EventListener;
class EventListenerVector;
class EventTouch;
class Node;
class Touch;

// Routes every event to the listeners registered for it, per listener id:
// first the fixed priorities below zero (lowest first), then the listeners of
// scene-graph nodes (the node drawn last first), then the fixed priorities
// above zero. Lists are re-sorted only when something made them dirty.
//
// Callbacks may add and remove listeners and dispatch other events: while a
// dispatch runs, additions wait and removals only unregister; the lists
// change at the end of the dispatch.
class EventDispatcher : public Ref {
public:
    EventDispatcher();
    ~EventDispatcher() override;

    // Refused with a log line when the listener or the node is null or the
    // listener was added already; refused silently when it is not available.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Nothing in the engine adds fixed-priority listeners; this is the way in
    // for those who need one. Such a listener has no node and is never paused.
    // A priority of 0 is refused: it marks a scene-graph listener.
    void addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);

    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target, bool recursive = false);
    // Keeps the listeners of the internal ids.
    void removeAllEventListeners();

    void pauseEventListenersForTarget(Node* target, bool recursive = false);
    // Also re-sorts the node's lists before their next dispatch.
    void resumeEventListenersForTarget(Node* target, bool recursive = false);
    // The node and its subtree are re-ranked before the next dispatch.
    void setDirtyForNode(Node* node);

    void setEnabled(bool isEnabled) { _isEnabled = isEnabled; }
    bool isEnabled() const { return _isEnabled; }
    // A transition stops the dispatch while it runs. Transitions can run
    // nested (a fade into a fade), so the dispatch comes back only when the
    // last one that stopped it has ended.
    void suspendForTransition();
    void resumeAfterTransition();

    // Does nothing while disabled.
    void dispatchEvent(Event* event);

private:
    enum SortFlag : unsigned int { NONE = 0, FIXED = 1, SCENE_GRAPH = 2 };
    using ListenerStep = std::function<bool(EventListener*)>;

    bool isAdded(EventListener* listener) const;
    void dropRemovedSlot(EventListener* listener);
    void addEventListener(EventListener* listener);
    void insertEventListener(EventListener* listener);
    void attachListenerToNode(Node* node, EventListener* listener);
    void detachListenerFromNode(Node* node, EventListener* listener);
    void markListenersDirty(const std::string& listenerID, SortFlag flag);
    void removeEventListenersForId(const std::string& listenerID);
    bool unregisterFromList(std::vector<EventListener*>* list, EventListener* listener);
    // Erases the matching pending additions and hands them over, in order.
    std::vector<EventListener*> takePendingWhere(const std::function<bool(EventListener*)>& matches);

    struct TouchWalk;
    void dispatchTouchEvent(EventTouch* event);
    bool dispatchTouchToOneByOne(EventListener* listener, EventTouch* event, Touch* touch, TouchWalk& walk);
    bool dispatchTouchesToAllAtOnce(EventListener* listener, EventTouch* event, TouchWalk& walk);
    void dispatchToListeners(EventListenerVector* listeners, const ListenerStep& step);

    void applyDirtyNodes();
    void sortListenersIfDirty(const std::string& listenerID);
    void sortFixedPriorityListeners(const std::string& listenerID);
    void sortSceneGraphListeners(const std::string& listenerID, Node* root);
    void assignNodePriorities(Node* node, bool isRootNode);
    void flushListenerChanges(Event* event);
    void flushEntry(const std::string& listenerID, std::vector<EventListener*>& released);
    void eraseUnregistered(std::vector<EventListener*>* list, std::vector<EventListener*>& released);
    void dropEmptyEntries();

    EventListenerVector* findEntry(const std::string& listenerID) const;

    std::unordered_map<std::string, EventListenerVector*> _listenerMap;
    std::unordered_map<std::string, unsigned int> _sortFlags;
    // In attachment order.
    std::unordered_map<Node*, std::vector<EventListener*>> _nodeListenersMap;
    std::unordered_map<Node*, int> _nodePriorityMap;
    // Scratch space of one scene-graph sort.
    std::unordered_map<float, std::vector<Node*>> _globalZOrderNodeMap;
    std::vector<EventListener*> _toAddedListeners;
    std::set<Node*> _dirtyNodes;
    int _inDispatch = 0;
    bool _isEnabled = false;
    int _transitionsRunning = 0;
    int _nodePriorityIndex = 0;
    std::set<std::string> _internalCustomListenerIDs;
};

}  // namespace tessera
