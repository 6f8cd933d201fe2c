/*
 * A Scene is a Node that fills the window: its anchor is ignored for placement, and init sizes it
 * to the director's window size.
 */
#include "tessera/2d/Scene.h"

#include "tessera/foundation/Director.h"

namespace tessera {

Scene* Scene::create() {
    auto* scene = new Scene();
    return autoreleaseIfInitialised(scene, scene->init());
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

std::string Scene::description() const {
    return "<Scene | tag = " + std::to_string(_tag) + ">";
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

}  // namespace tessera
