#include "tessera/foundation/Director.h"

#include <cfloat>
#include <GLES2/gl2.h>

#include "tessera/2d/Scene.h"
#include "tessera/2d/TransitionScene.h"
#include "tessera/foundation/DisplayLinkDirector.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/Scheduler.h"
#include "tessera/foundation/UserDefault.h"

namespace tessera {

namespace {
constexpr size_t kSceneStackReserve = 15;
constexpr double kDefaultFramesPerSecond = 60.0;
constexpr float kMicrosecondsPerSecond = 1000000.0f;
}  // namespace

Director* Director::s_sharedDirector = nullptr;

Director* Director::getInstance() {
    if (s_sharedDirector == nullptr) {
        // Published before init, so code that init runs finds the director being built.
        s_sharedDirector = new DisplayLinkDirector();
        s_sharedDirector->init();
    }
    return s_sharedDirector;
}

bool Director::init() {
    setDefaultValues();

    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.reserve(kSceneStackReserve);
    _totalFrames = 0;
    _paused = false;
    _purgeDirectorInNextLoop = false;
    _contentScaleFactor = 1.0f;
    // Set here rather than left to the first start, so no path reads them unset.
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = false;
    _sendCleanupToScene = false;
    host::currentClock().now(_lastUpdate);

    _scheduler = new Scheduler();
    return true;
}

void Director::setDefaultValues() {
    _animationInterval = 1.0 / kDefaultFramesPerSecond;
    _oldAnimationInterval = _animationInterval;
    _displayStats = false;
    _projection = Projection::_3D;
}

Director::~Director() {
    if (_runningScene != nullptr) {
        _runningScene->release();
    }
    _scheduler->release();
    PoolManager::destroyInstance();
    s_sharedDirector = nullptr;
}

void Director::calculateDeltaTime() {
    host::TimeValue now;
    if (!host::currentClock().now(now)) {
        _deltaTime = 0.0f;
        return;
    }
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        // Single precision on purpose: the frame counts of every timeline follow it.
        _deltaTime = static_cast<float>(now.seconds - _lastUpdate.seconds) +
                     static_cast<float>(now.microseconds - _lastUpdate.microseconds) / kMicrosecondsPerSecond;
        if (!(_deltaTime > 0.0f)) {
            _deltaTime = 0.0f;
        }
    }
    _lastUpdate = now;
}

void Director::drawScene() {
    calculateDeltaTime();
    if (_deltaTime < FLT_EPSILON) {
        return;
    }

    if (!_paused) {
        _scheduler->update(_deltaTime);
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (_nextScene != nullptr) {
        setNextScene();
    }

    _totalFrames++;
}

void Director::setNextScene() {
    bool runningIsTransition = dynamic_cast<TransitionScene*>(_runningScene) != nullptr;
    bool nextIsTransition = dynamic_cast<TransitionScene*>(_nextScene) != nullptr;

    // A transition runs the exit of the outgoing scene and the entry of the
    // incoming one itself.
    if (!nextIsTransition && _runningScene != nullptr) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        if (_sendCleanupToScene) {
            _runningScene->cleanup();
        }
    }
    if (_runningScene != nullptr) {
        _runningScene->release();
    }
    _runningScene = _nextScene;
    _runningScene->retain();
    _nextScene = nullptr;

    if (!runningIsTransition) {
        _runningScene->onEnter();
        _runningScene->onEnterTransitionDidFinish();
    }
}

void Director::runWithScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director::runWithScene: refusing a null scene");
        return;
    }
    _sendCleanupToScene = false;
    _scenesStack.pushBack(scene);
    _nextScene = scene;
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (scene == nullptr) {
        log("Director::replaceScene: refusing a null scene");
        return;
    }
    if (_scenesStack.empty()) {
        log("Director::replaceScene: no scene is running yet; running the new scene as the first one");
        runWithScene(scene);
        return;
    }

    if (_nextScene != nullptr) {
        if (_nextScene->isRunning()) {
            _nextScene->onExitTransitionDidStart();
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

void Director::pause() {
    if (_paused) {
        return;
    }
    _oldAnimationInterval = _animationInterval;
    // Frames are still drawn while paused, four a second.
    setAnimationInterval(1.0 / 4.0);
    _paused = true;
}

void Director::resume() {
    if (!_paused) {
        return;
    }
    setAnimationInterval(_oldAnimationInterval);
    _paused = false;
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = true;
}

void Director::end() { _purgeDirectorInNextLoop = true; }

void Director::purgeDirector() {
    _scheduler->unscheduleAll();

    if (_runningScene != nullptr) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
        _runningScene->release();
    }
    _runningScene = nullptr;
    _nextScene = nullptr;
    _scenesStack.clear();

    stopAnimation();

    FileUtils::destroyInstance();
    UserDefault::destroyInstance();

    // The last reference: this destroys the director.
    release();
}

}  // namespace tessera
