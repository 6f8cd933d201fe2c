#pragma once

#include <functional>

#include "tessera/2d/ActionInstant.h"

namespace tessera {

// Calls back into the game.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& callable);

    void update(float t) override;
    // A copy that calls the same callable.
    CallFunc* reverse() override;
    CallFunc* clone() const override;

    virtual void execute();

protected:
    CallFunc() = default;

private:
    std::function<void()> _callable;
};

}  // namespace tessera
