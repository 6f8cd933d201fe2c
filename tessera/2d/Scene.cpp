#include "tessera/2d/Scene.h"

namespace tessera {

Scene* Scene::create() {
    auto* scene = new Scene();
    return autoreleaseIfInitialised(scene, scene->init());
}

}  // namespace tessera
