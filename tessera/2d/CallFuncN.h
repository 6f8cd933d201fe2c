#pragma once

#include <functional>

#include "tessera/2d/CallFunc.h"

namespace tessera {

// Calls back into the game with the action's target.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& callable);

    CallFuncN* reverse() override;
    CallFuncN* clone() const override;

    void execute() override;

private:
    CallFuncN() = default;

    std::function<void(Node*)> _callableWithTarget;
};

}  // namespace tessera
