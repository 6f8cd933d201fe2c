#include "game/ResultScene.h"

ResultScene* ResultScene::create() {
    auto* result = new ResultScene();
    return tessera::autoreleaseIfInitialised(result, result->init());
}

tessera::Scene* ResultScene::createScene() {
    return sceneHolding(create());
}

bool ResultScene::init() {
    _bannerFlag = true;
    return AbstractScene::init();
}
