#pragma once

#include <string>
#include <vector>

class Chara;

namespace tessera {
class Node;
class Sprite;
}  // namespace tessera

namespace testing_support {

// Whether the sprite shows the picture of that file.
bool showsPicture(const tessera::Sprite* sprite, const std::string& fileName);
// The sprites among the node's children (not deeper) that show the picture.
std::vector<tessera::Sprite*> childSpritesShowing(tessera::Node* parent, const std::string& fileName);
// The sprites anywhere under the node.
std::vector<tessera::Sprite*> spritesUnder(tessera::Node* node);
// The node's first child of that local z order, or null.
tessera::Node* childWithLocalZ(tessera::Node* parent, int localZOrder);
// The characters and sprites among the node's children of that local z
// order, in the order they are drawn.
std::vector<tessera::Node*> picturesWithLocalZ(tessera::Node* parent, int localZOrder);
// The culprit among the characters anywhere under the node, or null.
Chara* culpritUnder(tessera::Node* node);

}  // namespace testing_support
