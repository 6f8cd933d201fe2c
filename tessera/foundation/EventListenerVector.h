#pragma once

#include <vector>

namespace tessera {

class EventListener;

// The listeners of one listener id: those with a fixed priority and those
// attached to a scene-graph node (fixed priority 0). The lists hold no
// references; the dispatcher holds one per listener.
class EventListenerVector {
public:
    EventListenerVector() = default;
    ~EventListenerVector();
    EventListenerVector(const EventListenerVector&) = delete;
    EventListenerVector& operator=(const EventListenerVector&) = delete;

    void add(EventListener* listener);
    void dropSceneGraphList();
    void dropFixedList();
    // Each list is null or holds nothing.
    bool empty() const;

    std::vector<EventListener*>* getFixedPriorityListeners() const { return _fixedListeners; }
    std::vector<EventListener*>* getSceneGraphPriorityListeners() const { return _sceneGraphListeners; }
    // After the fixed list was last sorted, the number of its leading
    // listeners with a priority below zero.
    int getNegativeCount() const { return _negativeCount; }
    void setNegativeCount(int negativeCount) { _negativeCount = negativeCount; }

    // A dispatch holds the entries it walks. A held entry's lists keep their
    // length and order and the entry is not deleted, so the walk of an outer
    // dispatch survives a nested one.
    void hold() { ++_holds; }
    void unhold() { --_holds; }
    bool isHeld() const { return _holds > 0; }

private:
    std::vector<EventListener*>* _fixedListeners = nullptr;
    std::vector<EventListener*>* _sceneGraphListeners = nullptr;
    int _negativeCount = 0;
    int _holds = 0;
};

}  // namespace tessera
