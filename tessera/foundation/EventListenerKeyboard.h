/*
 * Declares the keyboard listener: create builds it empty and the two public callbacks, pressed and
 * released, are filled in afterwards.
 */
#pragma once

#include <functional>
#include <string>

#include "tessera/foundation/EventKeyboard.h"
#include "tessera/foundation/EventListener.h"

namespace tessera {

class EventListenerKeyboard : public EventListener {
public:
    static const std::string LISTENER_ID;

    static EventListenerKeyboard* create();

    bool checkAvailable() override;
    EventListenerKeyboard* clone() override;

    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyPressed;
    std::function<void(EventKeyboard::KeyCode, Event*)> onKeyReleased;

private:
    EventListenerKeyboard() = default;
    bool init();
    void route(Event* event);
};

}  // namespace tessera
