/*
 * Tags the command as custom on construction; init only sets its global drawing order.
 */
#include "tessera/2d/CustomCommand.h"

namespace tessera {

CustomCommand::CustomCommand() {
    _type = Type::CUSTOM_COMMAND;
}

void CustomCommand::init(float globalOrder) {
    _globalOrder = globalOrder;
}

void CustomCommand::execute() const {
    if (func) {
        func();
    }
}

}  // namespace tessera
