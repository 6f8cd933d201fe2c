#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

class Node;

// Something that happened, routed to listeners by the event dispatcher.
class Event : public Ref {
public:
    // No mouse event is ever made.
    enum class Type : int { TOUCH = 0, KEYBOARD = 1, ACCELERATION = 2, MOUSE = 3, CUSTOM = 4 };

    explicit Event(Type type);
    ~Event() override = default;

    Type getType() const { return _type; }

    // Ends the dispatch of this event after the listener being called.
    void stopPropagation() { _isStopped = true; }
    bool isStopped() const { return _isStopped; }

    // The node of the listener being called; null for a fixed-priority one.
    Node* getCurrentTarget() const { return _currentTarget; }
    void setCurrentTarget(Node* target) { _currentTarget = target; }

private:
    Type _type;
    bool _isStopped = false;
    Node* _currentTarget = nullptr;
};

}  // namespace tessera
