#pragma once

namespace tessera {

// One accelerometer sample: x, y and z in units of gravity, the time in seconds.
class Acceleration {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double timestamp = 0.0;
};

}  // namespace tessera
