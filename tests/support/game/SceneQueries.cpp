/*
 * Answers tests' questions about a running scene's node tree: which sprites show a given picture,
 * which children sit at a local z order, and which character is the culprit. The child-only
 * queries scan getChildren once, while spritesUnder and culpritUnder recurse depth first, a parent
 * before its descendants and siblings in child order. A picture is matched by comparing texture
 * pointers with the texture cache's entry for the file name.
 */
#include "support/game/SceneQueries.h"

#include "game/Chara.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/foundation/Director.h"

namespace testing_support {

bool showsPicture(const tessera::Sprite* sprite, const std::string& fileName) {
    // A sprite matches only when it holds the very texture object that the cache's addImage
    // returns for the file.
    return sprite != nullptr &&
           sprite->getTexture() == tessera::Director::getInstance()->getTextureCache()->addImage(fileName);
}

std::vector<tessera::Sprite*> childSpritesShowing(tessera::Node* parent, const std::string& fileName) {
    std::vector<tessera::Sprite*> found;
    for (tessera::Node* child : parent->getChildren()) {
        // A child that is not a sprite casts to null, which showsPicture then rejects.
        auto* sprite = dynamic_cast<tessera::Sprite*>(child);
        if (showsPicture(sprite, fileName)) {
            found.push_back(sprite);
        }
    }
    return found;
}

std::vector<tessera::Sprite*> spritesUnder(tessera::Node* node) {
    std::vector<tessera::Sprite*> found;
    for (tessera::Node* child : node->getChildren()) {
        if (auto* sprite = dynamic_cast<tessera::Sprite*>(child)) {
            found.push_back(sprite);
        }
        // Every child is searched below, sprite or not, so a sprite under a plain node is still
        // found.
        for (tessera::Sprite* deeper : spritesUnder(child)) {
            found.push_back(deeper);
        }
    }
    return found;
}

tessera::Node* childWithLocalZ(tessera::Node* parent, int localZOrder) {
    for (tessera::Node* child : parent->getChildren()) {
        if (child->getLocalZOrder() == localZOrder) {
            return child;
        }
    }
    return nullptr;
}

std::vector<tessera::Node*> picturesWithLocalZ(tessera::Node* parent, int localZOrder) {
    std::vector<tessera::Node*> found;
    for (tessera::Node* child : parent->getChildren()) {
        // A Chara counts as a picture as well as a plain sprite, so both kinds at that z order
        // come back in child order.
        const bool picture =
            dynamic_cast<Chara*>(child) != nullptr || dynamic_cast<tessera::Sprite*>(child) != nullptr;
        if (picture && child->getLocalZOrder() == localZOrder) {
            found.push_back(child);
        }
    }
    return found;
}

Chara* culpritUnder(tessera::Node* node) {
    for (tessera::Node* child : node->getChildren()) {
        auto* chara = dynamic_cast<Chara*>(child);
        if (chara != nullptr && chara->isCulprit()) {
            return chara;
        }
        // A character that is not the culprit still has its own children searched, and the first
        // culprit in depth-first order wins.
        if (Chara* deeper = culpritUnder(child)) {
            return deeper;
        }
    }
    return nullptr;
}

}  // namespace testing_support
