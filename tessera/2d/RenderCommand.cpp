/*
 * Defines the empty virtual destructor through which derived commands are destroyed.
 */
#include "tessera/2d/RenderCommand.h"

namespace tessera {

RenderCommand::~RenderCommand() = default;

}  // namespace tessera
