#pragma once

namespace tessera {

class Clonable {
public:
    virtual ~Clonable() = default;
    // A new object equal to this one.
    virtual Clonable* clone() const = 0;
};

}  // namespace tessera
