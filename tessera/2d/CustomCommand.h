#pragma once

#include <functional>

#include "tessera/2d/RenderCommand.h"

namespace tessera {

// Runs its function in drawing order; it breaks the quad batch around it.
class CustomCommand : public RenderCommand {
public:
    CustomCommand();

    void init(float globalOrder);
    // Calls func if it is set.
    void execute() const;

    std::function<void()> func;
};

}  // namespace tessera
