/*
 * Holds the incoming and outgoing scenes, each retained for the transition's life, and draws both
 * over its own content while subclasses animate them. Event dispatch is suspended in onEnter and
 * resumed by onExit or setNewScene, whichever runs first. One flag makes sure it is resumed only
 * once. finish resets both scenes, and on the next tick setNewScene hands the incoming scene to
 * the director.
 */
#include "tessera/2d/TransitionScene.h"

#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/Log.h"

namespace tessera {

bool TransitionScene::initWithDuration(float duration, Scene* inScene) {
    if (inScene == nullptr) {
        log("TransitionScene::initWithDuration: refusing a null incoming scene");
        return false;
    }
    Director* director = Director::getInstance();
    // Entering the running scene a second time and then exiting it as the
    // outgoing one would leave the screen stopped.
    if (inScene == director->getRunningScene()) {
        log("TransitionScene::initWithDuration: refusing the running scene as the incoming one");
        return false;
    }
    if (!Scene::init()) {
        return false;
    }

    _duration = duration;
    _inScene = inScene;
    _inScene->retain();
    _outScene = director->getRunningScene();
    // With no running scene an empty scene is made, so later code can use _outScene without a null
    // check.
    if (_outScene == nullptr) {
        _outScene = Scene::create();
    }
    _outScene->retain();
    // The base order draws the incoming scene over the outgoing one.
    sceneOrder();
    return true;
}

TransitionScene::~TransitionScene() {
    if (_inScene != nullptr) {
        _inScene->release();
    }
    if (_outScene != nullptr) {
        _outScene->release();
    }
}

void TransitionScene::sceneOrder() {
    _isInSceneOnTop = true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    if (!_isDispatchSuspended) {
        _eventDispatcher->suspendForTransition();
        _isDispatchSuspended = true;
    }
    // The outgoing scene is told its exit has begun before the incoming scene enters.
    _outScene->onExitTransitionDidStart();
    _inScene->onEnter();
}

void TransitionScene::draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) {
    Scene::draw(renderer, transform, transformUpdated);
    // The scene visited second is drawn on top.
    if (_isInSceneOnTop) {
        _outScene->visit(renderer, transform, transformUpdated);
        _inScene->visit(renderer, transform, transformUpdated);
    } else {
        _inScene->visit(renderer, transform, transformUpdated);
        _outScene->visit(renderer, transform, transformUpdated);
    }
}

void TransitionScene::finish() {
    // Any position, scale, rotation or extra transform the animation left is undone, so both
    // scenes look normal after the switch.
    for (Scene* scene : {_inScene, _outScene}) {
        scene->setPosition(Vec2(0.0f, 0.0f));
        scene->setScale(1.0f);
        scene->setRotation(0.0f);
        scene->setAdditionalTransform(nullptr);
    }
    _inScene->setVisible(true);
    _outScene->setVisible(false);
    // The switch waits for the next scheduled tick instead of running inside the caller, such as a
    // running action.
    schedule(TE_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0.0f);
}

void TransitionScene::setNewScene(float dt) {
    (void)dt;
    unschedule(TE_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
    // Handing over to a scene that is itself a transition sends this one no
    // exit, so the dispatch it stopped is given back here.
    resumeDispatch();
    Director* director = Director::getInstance();
    // The flag is read before replaceScene, for cleanup to use later.
    _isSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(_inScene);
    // The outgoing scene is made visible again after the hand-over, since finish had hidden it.
    _outScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    _inScene->setVisible(true);
    _outScene->setVisible(false);
}

void TransitionScene::onExit() {
    Scene::onExit();
    resumeDispatch();
    // The outgoing scene gets its exit only now, and then the incoming scene learns its transition
    // is over.
    _outScene->onExit();
    _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::resumeDispatch() {
    if (_isDispatchSuspended) {
        _eventDispatcher->resumeAfterTransition();
        _isDispatchSuspended = false;
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The outgoing scene is cleaned up only when the director asked for cleanup at the hand-over.
    if (_isSendCleanupToScene) {
        _outScene->cleanup();
    }
}

}  // namespace tessera
