/*
 * Keeps one dispatcher, created lazily, that receives samples from the host motion manager while
 * it is enabled. Each sample is copied into one reused acceleration record, its x and y are turned
 * to the current interface orientation, and it is dispatched as an acceleration event through the
 * director. Without a host platform the orientation counts as portrait.
 */
#include "tessera/2d/platform/ios/TEAccelerometerDispatcher.h"

#include "host/app/Platform.h"
#include "host/motion/MotionManager.h"
#include "tessera/foundation/Acceleration.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventAcceleration.h"
#include "tessera/foundation/EventDispatcher.h"

namespace tessera {

namespace {

// Set by the first sharedAccelerometerDispather call and cleared by the destructor of that same
// object.
TEAccelerometerDispatcher* sharedDispatcher = nullptr;

host::InterfaceOrientation interfaceOrientation() {
    const host::Platform* platform = host::Platform::current();
    return platform != nullptr ? platform->statusBarOrientation() : host::InterfaceOrientation::Portrait;
}

// The sample is measured along the device; the game wants it along the
// interface as it is turned. z points out of the screen either way.
void turnToInterface(Acceleration& acceleration, host::InterfaceOrientation orientation) {
    // Both axes are copied first because each case overwrites both. Example: LandscapeRight with x
    // 0.5 and y -1 gives x 1 and y 0.5.
    const double x = acceleration.x;
    const double y = acceleration.y;
    switch (orientation) {
        case host::InterfaceOrientation::PortraitUpsideDown:
            acceleration.x = -y;
            acceleration.y = -x;
            break;
        case host::InterfaceOrientation::LandscapeRight:
            acceleration.x = -y;
            acceleration.y = x;
            break;
        case host::InterfaceOrientation::LandscapeLeft:
            acceleration.x = y;
            acceleration.y = -x;
            break;
        case host::InterfaceOrientation::Portrait:
            break;
    }
}

}  // namespace

TEAccelerometerDispatcher* TEAccelerometerDispatcher::sharedAccelerometerDispather() {
    if (sharedDispatcher == nullptr) {
        // Created on first use; nothing in this file deletes it.
        sharedDispatcher = new TEAccelerometerDispatcher();
    }
    return sharedDispatcher;
}

TEAccelerometerDispatcher::TEAccelerometerDispatcher()
    : _acceleration(std::make_unique<Acceleration>()),
      _motionManager(std::make_unique<host::MotionManager>()) {}

TEAccelerometerDispatcher::~TEAccelerometerDispatcher() {
    if (sharedDispatcher == this) {
        sharedDispatcher = nullptr;
    }
}

void TEAccelerometerDispatcher::setAccelerometerEnabled(bool isEnabled) {
    if (isEnabled) {
        // Each sample from the motion manager is passed on to accelerometer.
        _motionManager->startAccelerometerUpdates(
            [this](const host::AccelerometerData* sample) { accelerometer(sample); });
    } else {
        _motionManager->stopAccelerometerUpdates();
    }
}

void TEAccelerometerDispatcher::setAccelerometerInterval(float interval) {
    _motionManager->setAccelerometerUpdateInterval(interval);
}

void TEAccelerometerDispatcher::accelerometer(const host::AccelerometerData* sample) {
    *_acceleration = Acceleration();
    if (sample != nullptr) {
        _acceleration->x = sample->x;
        _acceleration->y = sample->y;
        _acceleration->z = sample->z;
        _acceleration->timestamp = sample->timestamp;
    }
    turnToInterface(*_acceleration, interfaceOrientation());
    // The event is built from the turned record.
    EventAcceleration event(*_acceleration);
    Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
}

}  // namespace tessera
