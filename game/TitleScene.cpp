#include "game/TitleScene.h"

TitleScene* TitleScene::create() {
    auto* title = new TitleScene();
    return tessera::autoreleaseIfInitialised(title, title->init());
}

tessera::Scene* TitleScene::createScene() {
    return sceneHolding(create());
}

bool TitleScene::init() {
    _bannerFlag = true;
    return AbstractScene::init();
}
