#pragma once

#include "tessera/2d/ActionInstant.h"

namespace tessera {

// Makes its target visible.
class Show : public ActionInstant {
public:
    static Show* create();

    void update(float t) override;
    // A Hide.
    ActionInstant* reverse() override;
    Show* clone() const override;

private:
    Show() = default;
};

}  // namespace tessera
