/*
 * Gives a scene a full-window node that can receive touches, accelerometer readings and key
 * presses. Each kind of input is switched on through a setter. The setter creates a listener whose
 * callbacks forward to the layer's virtual handlers and registers it with scene-graph priority for
 * this node; switching off removes it. The default handlers do nothing, so a subclass overrides
 * those it wants. Touch mode and swallowing are fixed when the touch listener is built, so
 * changing either while touches are on rebuilds it.
 */
#include "tessera/2d/Layer.h"

#include "tessera/2d/platform/ios/Device.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerAcceleration.h"
#include "tessera/foundation/EventListenerKeyboard.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"

namespace tessera {

Layer* Layer::create() {
    auto* layer = new Layer();
    return autoreleaseIfInitialised(layer, layer->init());
}

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::string Layer::description() const {
    return "<Layer | Tag = " + std::to_string(_tag) + ">";
}

bool Layer::init() {
    // The layer takes the window's size at the moment init runs.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// Touches

bool Layer::onTouchBegan(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    // Returning true accepts every touch that begins; a subclass returns false to decline one.
    return true;
}

void Layer::onTouchMoved(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::onTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
}

void Layer::onTouchesBegan(const std::vector<Touch*>& touches, Event* event) {
    (void)touches;
    (void)event;
}

void Layer::onTouchesMoved(const std::vector<Touch*>& touches, Event* event) {
    (void)touches;
    (void)event;
}

void Layer::onTouchesEnded(const std::vector<Touch*>& touches, Event* event) {
    (void)touches;
    (void)event;
}

void Layer::onTouchesCancelled(const std::vector<Touch*>& touches, Event* event) {
    (void)touches;
    (void)event;
}

void Layer::setTouchEnabled(bool enabled) {
    // A repeated call with the same value does nothing, so a listener is never registered twice.
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        // The null check keeps an existing listener from being added again.
        if (_touchListener == nullptr) {
            _touchListener = newTouchListener();
            _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
        }
    } else {
        // The listener is removed and forgotten, so the next enable builds a new one from the
        // current mode and swallowing.
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
}

// The callbacks go through the virtual handlers, so a subclass's overrides
// get the calls.
EventListener* Layer::newTouchListener() {
    if (_touchMode == TouchMode::ONE_BY_ONE) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(_swallowsTouches);
        // The lambdas capture the layer by raw pointer and call the virtual handlers through it.
        listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
        listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
        listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
        listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
        return listener;
    }
    // Any mode other than ONE_BY_ONE gets an all-at-once listener, which takes no swallowing
    // setting.
    auto* listener = EventListenerTouchAllAtOnce::create();
    listener->onTouchesBegan = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesBegan(touches, event);
    };
    listener->onTouchesMoved = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesMoved(touches, event);
    };
    listener->onTouchesEnded = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesEnded(touches, event);
    };
    listener->onTouchesCancelled = [this](const std::vector<Touch*>& touches, Event* event) {
        onTouchesCancelled(touches, event);
    };
    return listener;
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == _touchMode) {
        return;
    }
    _touchMode = mode;
    if (_touchEnabled) {
        // Off then on rebuilds the listener with the new mode.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (swallowsTouches == _swallowsTouches) {
        return;
    }
    _swallowsTouches = swallowsTouches;
    if (_touchEnabled) {
        // Off then on rebuilds the listener with the new swallowing setting.
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

// Accelerometer

void Layer::onAcceleration(const Acceleration& acceleration, Event* event) {
    (void)acceleration;
    (void)event;
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == _accelerometerEnabled) {
        return;
    }
    _accelerometerEnabled = enabled;
    // The device's accelerometer is switched along with the listener.
    Device::setAccelerometerEnabled(enabled);

    // The old listener is always removed before a new one is made, so at most one is registered.
    _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (enabled) {
        _accelerationListener = EventListenerAcceleration::create(
            [this](const Acceleration& acceleration, Event* event) { onAcceleration(acceleration, event); });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
    }
}

void Layer::setAccelerometerInterval(double interval) {
    // When the accelerometer is off or the layer is not running, the interval is dropped, not kept
    // for later.
    if (_accelerometerEnabled && _running) {
        Device::setAccelerometerInterval(static_cast<float>(interval));
    }
}

// Keyboard

void Layer::setKeyboardEnabled(bool enabled) {
    if (enabled == _keyboardEnabled) {
        return;
    }
    _keyboardEnabled = enabled;

    // As with the accelerometer, the old listener goes first so at most one stays registered.
    _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (enabled) {
        _keyboardListener = EventListenerKeyboard::create();
        // Key presses and releases forward to the virtual handlers, which a subclass overrides.
        _keyboardListener->onKeyPressed = [this](EventKeyboard::KeyCode keyCode, Event* event) {
            onKeyPressed(keyCode, event);
        };
        _keyboardListener->onKeyReleased = [this](EventKeyboard::KeyCode keyCode, Event* event) {
            onKeyReleased(keyCode, event);
        };
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
    }
}

void Layer::onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event) {
    (void)keyCode;
    (void)event;
}

void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) {
    (void)keyCode;
    (void)event;
}

}  // namespace tessera
