/*
 * Tags the command as a group command and records its order and the queue it draws.
 */
#include "tessera/2d/GroupCommand.h"

namespace tessera {

GroupCommand::GroupCommand() {
    _type = Type::GROUP_COMMAND;
}

void GroupCommand::init(float globalOrder, int32_t renderQueueID) {
    _globalOrder = globalOrder;
    _renderQueueID = renderQueueID;
}

}  // namespace tessera
