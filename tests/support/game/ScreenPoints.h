#pragma once

#include <string>

#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {
class Node;
class Sprite;
}  // namespace tessera

namespace testing_support {

// The middle of the node's content, in the scene's coordinates.
tessera::Vec2 centreOf(tessera::Node* node);
// The node's content in the scene's coordinates, for a node that is not rotated.
tessera::Rect boxOf(tessera::Node* node);
// The first sprite under the node that shows the picture, or null.
tessera::Sprite* pictureUnder(tessera::Node* node, const std::string& fileName);
// Whether the node and all its ancestors are visible.
bool isShown(const tessera::Node* node);

}  // namespace testing_support
