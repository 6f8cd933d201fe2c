#pragma once

#include <memory>

namespace host {
class MotionManager;
struct AccelerometerData;
}  // namespace host

namespace tessera {

class Acceleration;

// Turns accelerometer samples into acceleration events, turned to match the
// interface's orientation, while the accelerometer is on.
class TEAccelerometerDispatcher {
public:
    static TEAccelerometerDispatcher* sharedAccelerometerDispather();

    // Forgets the shared object when it is the shared one.
    ~TEAccelerometerDispatcher();

    void setAccelerometerEnabled(bool isEnabled);
    void setAccelerometerInterval(float interval);
    // One sample; null gives zeros.
    void accelerometer(const host::AccelerometerData* sample);

private:
    TEAccelerometerDispatcher();
    TEAccelerometerDispatcher(const TEAccelerometerDispatcher&) = delete;
    TEAccelerometerDispatcher& operator=(const TEAccelerometerDispatcher&) = delete;

    std::unique_ptr<Acceleration> _acceleration;
    std::unique_ptr<host::MotionManager> _motionManager;
};

}  // namespace tessera
