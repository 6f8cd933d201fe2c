#pragma once

#include <cstdint>

namespace tessera {

// Something the renderer draws: filled by a drawable node (which owns and
// reuses it every frame) and handed to the renderer until the frame ends.
class RenderCommand {
public:
    enum class Type : int32_t {
        UNKNOWN_COMMAND = 0,
        QUAD_COMMAND = 1,
        CUSTOM_COMMAND = 2,
        BATCH_COMMAND = 3,
        GROUP_COMMAND = 4,
    };

    virtual ~RenderCommand();

    Type getType() const { return _type; }
    // Commands draw in ascending global order; those of order 0 in the order
    // they were added.
    float getGlobalOrder() const { return _globalOrder; }

protected:
    RenderCommand() = default;

    Type _type = Type::UNKNOWN_COMMAND;
    float _globalOrder = 0.0f;
};

}  // namespace tessera
