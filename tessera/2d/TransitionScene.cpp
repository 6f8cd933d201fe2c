#include "tessera/2d/TransitionScene.h"

namespace tessera {

TransitionScene* TransitionScene::create() {
    auto* scene = new TransitionScene();
    return autoreleaseIfInitialised(scene, scene->init());
}

}  // namespace tessera
