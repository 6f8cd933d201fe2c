/*
 * Forwards both accelerometer switches to the shared accelerometer dispatcher, which is created on
 * first use.
 */
#include "tessera/2d/platform/ios/Device.h"

#include "tessera/2d/platform/ios/TEAccelerometerDispatcher.h"

namespace tessera {

void Device::setAccelerometerEnabled(bool isEnabled) {
    TEAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval) {
    TEAccelerometerDispatcher::sharedAccelerometerDispather()->setAccelerometerInterval(interval);
}

}  // namespace tessera
