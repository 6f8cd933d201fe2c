#pragma once

namespace tessera {

// The device's switches that layers reach: the accelerometer and how often
// it samples.
class Device {
public:
    static void setAccelerometerEnabled(bool isEnabled);
    static void setAccelerometerInterval(float interval);

    Device() = delete;
};

}  // namespace tessera
