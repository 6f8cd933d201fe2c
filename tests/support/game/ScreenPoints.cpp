/*
 * Turns nodes into points and boxes in the scene's coordinates for taps and layout checks, finds a
 * picture by its file anywhere under a node, and tells whether a node is shown through every one
 * of its ancestors.
 */
#include "support/game/ScreenPoints.h"

#include "support/game/SceneQueries.h"
#include "tessera/2d/Node.h"
#include "tessera/2d/Sprite.h"

namespace testing_support {

tessera::Vec2 centreOf(tessera::Node* node) {
    const tessera::Size& size = node->getContentSize();
    // For a content size of 100 by 40 the local point is (50, 20), which is then mapped through
    // all the parents' transforms.
    return node->convertToWorldSpace(tessera::Vec2(size.width / 2, size.height / 2));
}

tessera::Rect boxOf(tessera::Node* node) {
    const tessera::Size& size = node->getContentSize();
    const tessera::Vec2 bottomLeft = node->convertToWorldSpace(tessera::Vec2(0.0f, 0.0f));
    const tessera::Vec2 topRight = node->convertToWorldSpace(tessera::Vec2(size.width, size.height));
    // Only two corners are mapped, so a rotated node gives a wrong box and a flipped one a
    // negative width or height.
    return tessera::Rect(bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y);
}

tessera::Sprite* pictureUnder(tessera::Node* node, const std::string& fileName) {
    for (tessera::Sprite* sprite : spritesUnder(node)) {
        if (showsPicture(sprite, fileName)) {
            return sprite;
        }
    }
    return nullptr;
}

bool isShown(const tessera::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        // One hidden ancestor hides the node, and reaching a null parent means every level was
        // visible.
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

}  // namespace testing_support
