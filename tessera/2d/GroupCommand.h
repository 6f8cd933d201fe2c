#pragma once

#include <cstdint>

#include "tessera/2d/RenderCommand.h"

namespace tessera {

// Draws, in its place, the commands of another render queue of the renderer.
class GroupCommand : public RenderCommand {
public:
    GroupCommand();

    void init(float globalOrder, int32_t renderQueueID);

    int32_t getRenderQueueID() const { return _renderQueueID; }

private:
    int32_t _renderQueueID = 0;
};

}  // namespace tessera
