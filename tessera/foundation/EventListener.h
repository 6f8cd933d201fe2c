#pragma once

#include <functional>
#include <string>

#include "tessera/foundation/Ref.h"

namespace tessera {

class Event;
class Node;

// Something that wants events of one kind, named by its listener identifier.
// A listener is made unregistered and paused; the event dispatcher registers
// it and unpauses it while its node is running.
class EventListener : public Ref {
public:
    // 4, the mouse kind, is never used.
    enum class Type : int { TOUCH_ONE_BY_ONE = 1, TOUCH_ALL_AT_ONCE = 2, KEYBOARD = 3, ACCELERATION = 5 };

    ~EventListener() override = default;

    // The dispatcher refuses a listener that is not available.
    virtual bool checkAvailable() = 0;
    // A new, autoreleased listener with copies of the callbacks; null on failure.
    virtual EventListener* clone() = 0;

    Type getType() const { return _type; }
    const std::string& getListenerID() const { return _listenerID; }
    bool isRegistered() const { return _isRegistered; }
    int getFixedPriority() const { return _fixedPriority; }
    // Not retained; null for a fixed-priority listener.
    Node* getAssociatedNode() const { return _node; }
    bool isPaused() const { return _paused; }
    bool isEnabled() const { return _isEnabled; }

protected:
    EventListener() = default;

    bool init(Type type, const std::string& listenerID, const std::function<void(Event*)>& callback);

    std::function<void(Event*)> _onEvent;

private:
    friend class EventDispatcher;

    void setRegistered(bool registered) { _isRegistered = registered; }
    void setFixedPriority(int fixedPriority) { _fixedPriority = fixedPriority; }
    void setAssociatedNode(Node* node) { _node = node; }
    void setPaused(bool paused) { _paused = paused; }

    Type _type = Type::TOUCH_ONE_BY_ONE;
    std::string _listenerID;
    bool _isRegistered = false;
    int _fixedPriority = 0;
    Node* _node = nullptr;
    bool _paused = true;
    bool _isEnabled = true;
};

}  // namespace tessera
