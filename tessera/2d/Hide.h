#pragma once

#include "tessera/2d/ActionInstant.h"

namespace tessera {

// Makes its target invisible.
class Hide : public ActionInstant {
public:
    static Hide* create();

    void update(float t) override;
    // A Show.
    ActionInstant* reverse() override;
    Hide* clone() const override;

private:
    Hide() = default;
};

}  // namespace tessera
