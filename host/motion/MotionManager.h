#pragma once

#include <functional>

namespace host {

// One accelerometer sample: acceleration in units of gravity and the time it
// was taken, in seconds.
struct AccelerometerData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

// The motion sensor's client. A desktop has no accelerometer: samples come
// only from the backend (a headless script) or a test, and reach every
// manager whose updates are on, on the main thread.
class MotionManager {
public:
    using AccelerometerHandler = std::function<void(const AccelerometerData* sample)>;

    MotionManager() = default;
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    void startAccelerometerUpdates(AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const { return static_cast<bool>(_handler); }

    // Kept for the sensor; the samples come when the backend has them.
    void setAccelerometerUpdateInterval(double seconds) { _updateInterval = seconds; }
    double accelerometerUpdateInterval() const { return _updateInterval; }

    // The sensor: hands the sample to every active manager.
    static void deliverAccelerometerSample(const AccelerometerData& sample);

private:
    AccelerometerHandler _handler;
    double _updateInterval = 0.0;
};

}  // namespace host
