#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tessera/2d/Node.h"
#include "tessera/foundation/Acceleration.h"
#include "tessera/foundation/EventKeyboard.h"

namespace tessera {

class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;
class Touch;

// A window-sized node that can take touches, accelerometer samples and key
// events through listeners bound to its own virtual handlers, so a subclass
// only overrides the handlers it needs. It ignores its anchor for
// positioning: position (0, 0) puts its lower-left corner at the parent's
// origin.
class Layer : public Node {
public:
    enum class TouchMode : int32_t {
        // One multi-touch listener gets every touch and hides none.
        ALL_AT_ONCE = 0,
        // One single-touch listener; a touch its began handler claims may be
        // swallowed.
        ONE_BY_ONE = 1,
    };

    static Layer* create();

    std::string description() const override;
    // The window's size.
    bool init() override;

    // Claims every touch unless overridden.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void onAcceleration(const Acceleration& acceleration, Event* event);

    // Changing the mode or the swallowing of an enabled layer rebuilds its
    // listener, which takes the layer's current place in the drawing order.
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return _touchMode; }
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const { return _swallowsTouches; }

    // Also switches the device's accelerometer.
    virtual bool isAccelerometerEnabled() const { return _accelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // Reaches the device only while the accelerometer is on and the layer runs.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void setKeyboardEnabled(bool enabled);
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeyboardEnabledAlias() const { return isKeyboardEnabled(); }
    virtual void setKeyboardEnabledAlias(bool enabled) { setKeyboardEnabled(enabled); }

    // Registers or removes the touch listener of the current mode.
    void setTouchEnabled(bool enabled);

protected:
    Layer();

    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    // The dispatcher holds the listeners; these are cleared when they are removed.
    EventListener* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerAcceleration* _accelerationListener = nullptr;
    TouchMode _touchMode = TouchMode::ALL_AT_ONCE;
    bool _swallowsTouches = true;

private:
    EventListener* newTouchListener();
};

}  // namespace tessera
