/*
 * Runs the engine's frame loop and owns its shared services. createInstance builds a
 * DisplayLinkDirector, and init makes the scheduler, action manager, event dispatcher, texture
 * cache, renderer and console. setOpenGLView then supplies the window size, builds the statistics
 * labels and sets the GL state. Each drawScene measures the delta time, updates the scheduler
 * unless paused, switches to a scene queued by runWithScene or replaceScene, visits the running
 * scene and the statistics into the renderer, renders and swaps. purgeDirector tears the engine
 * down and drops the director's last reference.
 */
#include "tessera/foundation/Director.h"

#include <GLES2/gl2.h>
#include <cfloat>
#include <string>

#include "tessera/2d/ActionManager.h"
#include "tessera/2d/AnimationCache.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/LabelAtlas.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/SpriteFrameCache.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"
#include "tessera/2d/TransitionScene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Console.h"
#include "tessera/foundation/DisplayLinkDirector.h"
#include "tessera/foundation/EventCustom.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/PoolManager.h"
#include "tessera/foundation/Scheduler.h"
#include "tessera/foundation/StatsDigitsImage.h"
#include "tessera/foundation/StringUtils.h"
#include "tessera/foundation/UserDefault.h"
#include "tessera/foundation/tmGLMatrixStacks.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

namespace {
constexpr size_t kSceneStackReserve = 15;
constexpr int kDefaultFramesPerSecond = 60;
constexpr float kMicrosecondsPerSecond = 1000000.0f;
// The eye distance at which the 60-degree perspective shows the window's
// height at z = 0.
constexpr float kEyeDistanceDivisor = 1.1566f;
constexpr float kFieldOfViewDegrees = 60.0f;
constexpr float kPerspectiveNear = 10.0f;
constexpr float kOrthographicDepth = 1024.0f;

// The statistics: a digits atlas of 12 x 32 cells from '.' on, three labels
// 22 points apart, the frame rate worked out ten times a second.
const char* const kStatsTextureKey = "/te_fps_images";
constexpr int kStatsItemWidth = 12;
constexpr int kStatsItemHeight = 32;
constexpr char kStatsStartCharacter = '.';
constexpr float kStatsLineSpacing = 22.0f;
constexpr float kFrameRateUpdateSeconds = 0.1f;

// Never negative. Single precision on purpose: the frame counts of every
// timeline follow it.
float secondsBetween(const host::TimeValue& from, const host::TimeValue& to) {
    // Seconds and microseconds are summed apart, so a negative microsecond difference borrows from
    // the seconds: from 5 s 900000 us to 6 s 100000 us gives 1 - 0.8 = 0.2 s. A clock that went
    // back gives zero.
    const float seconds = static_cast<float>(to.seconds - from.seconds) +
                          static_cast<float>(to.microseconds - from.microseconds) / kMicrosecondsPerSecond;
    return seconds > 0.0f ? seconds : 0.0f;
}

// A retained label on the digits, or null when it cannot be made.
LabelAtlas* newStatsLabel(Texture2D* digits, const char* text, float scale) {
    LabelAtlas* label = LabelAtlas::create();
    label->setIgnoreContentScaleFactor(true);
    if (!label->initWithString(text, digits, kStatsItemWidth, kStatsItemHeight, kStatsStartCharacter)) {
        return nullptr;
    }
    label->retain();
    label->setScale(scale);
    return label;
}
}  // namespace

Director* Director::s_sharedDirector = nullptr;

Director* Director::createInstance() {
    // Published before init, so code that init runs finds the director being built.
    s_sharedDirector = new DisplayLinkDirector();
    s_sharedDirector->init();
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
    _winSizeInPoints = Size::ZERO;
    _openGLView = nullptr;
    _contentScaleFactor = 1.0f;
    // Set here rather than left to the first start, so no path reads them unset.
    _deltaTime = 0.0f;
    _nextDeltaTimeZero = false;
    _sendCleanupToScene = false;
    // Seeds the clock so the first frame's delta counts from here; whether this read succeeds is
    // not checked.
    host::currentClock().now(_lastUpdate);

    _scheduler = new Scheduler();
    _actionManager = new ActionManager();
    // Actions advance before every other per-frame callback.
    _scheduler->scheduleUpdate(_actionManager, kSchedulerPrioritySystem, false);

    // Disabled until the GL view is installed.
    _eventDispatcher = new EventDispatcher();
    // Each director event carries the director as its user data and is deleted in the destructor.
    _eventAfterDraw = newDirectorEvent("director_after_draw");
    _eventAfterVisit = newDirectorEvent("director_after_visit");
    _eventAfterUpdate = newDirectorEvent("director_after_update");
    _eventProjectionChanged = newDirectorEvent("director_projection_changed");
    _textureCache = new TextureCache();
    _renderer = new Renderer();
    _console = new Console();
    Console::setLogConsole(_console);
    return true;
}

EventCustom* Director::newDirectorEvent(const char* eventName) {
    auto* event = new EventCustom(eventName);
    event->setUserData(this);
    return event;
}

void Director::setDefaultValues() {
    const Configuration* configuration = Configuration::getInstance();

    const int framesPerSecond =
        configuration->getValue("tessera.fps", Value(kDefaultFramesPerSecond)).asInt();
    // A rate of 30 gives an interval of 1 / 30 = 0.0333 s; the copy is what resume restores.
    _animationInterval = 1.0 / framesPerSecond;
    _oldAnimationInterval = _animationInterval;

    _displayStats = configuration->getValue("tessera.display_fps", Value(false)).asBool();

    const std::string projection = configuration->getValue("tessera.gl.projection", Value("3d")).asString();
    // Any other string leaves the projection as it was, which before the first call is _3D.
    if (projection == "3d") {
        _projection = Projection::_3D;
    } else if (projection == "2d") {
        _projection = Projection::_2D;
    } else if (projection == "custom") {
        _projection = Projection::CUSTOM;
    }

    const std::string pixelFormat =
        configuration->getValue("tessera.texture.pixel_format_for_png", Value("rgba8888")).asString();
    if (pixelFormat == "rgba8888") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA8888);
    } else if (pixelFormat == "rgba4444") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    } else if (pixelFormat == "rgba5551") {
        Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGB5A1);
    }

    Texture2D::setPVRImagesHavePremultipliedAlpha(
        configuration->getValue("tessera.texture.pvrv2_has_alpha_premultiplied", Value(false)).asBool());
}

Director::~Director() {
    releaseStatsLabels();
    if (_runningScene != nullptr) {
        _runningScene->release();
    }
    _scheduler->release();
    _actionManager->release();
    _textureCache->release();
    delete _eventProjectionChanged;
    delete _eventAfterDraw;
    delete _eventAfterVisit;
    delete _eventAfterUpdate;
    delete _renderer;
    delete _console;
    _eventDispatcher->release();
    PoolManager::destroyInstance();
    // Lets getInstance build a new director afterwards.
    s_sharedDirector = nullptr;
}

float Director::secondsSinceLastUpdate() const {
    host::TimeValue now;
    return host::currentClock().now(now) ? secondsBetween(_lastUpdate, now) : 0.0f;
}

void Director::calculateDeltaTime() {
    host::TimeValue now;
    // On a failed read _lastUpdate stays as it was, so the next good read counts the whole gap.
    if (!host::currentClock().now(now)) {
        _deltaTime = 0.0f;
        return;
    }
    if (_nextDeltaTimeZero) {
        _deltaTime = 0.0f;
        _nextDeltaTimeZero = false;
    } else {
        _deltaTime = secondsBetween(_lastUpdate, now);
    }
    _lastUpdate = now;
}

void Director::drawScene() {
    calculateDeltaTime();
    // A zero delta skips the whole frame, with no input, update, drawing, swap or frame count: on
    // the first tick after resume, on a failed clock read, on two ticks within about a tenth of a
    // microsecond, or when the clock went back.
    if (_deltaTime < FLT_EPSILON) {
        return;
    }

    if (_openGLView != nullptr) {
        _openGLView->pollInputEvents();
    }

    if (!_paused) {
        // While paused the scheduler, and so every action, stands still, but the scene is still
        // drawn.
        _scheduler->update(_deltaTime);
        _eventDispatcher->dispatchEvent(_eventAfterUpdate);
    }

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The switch comes after the update, so a scene queued during this update is already the one
    // visited in this frame.
    if (_nextScene != nullptr) {
        setNextScene();
    }

    // The push and pop bracket all visiting and rendering, so the matrix stack is the same after
    // every drawn frame.
    tmGLPushMatrix();
    tmMat4 identity;
    tmMat4Identity(&identity);
    if (_runningScene != nullptr) {
        _runningScene->visit(_renderer, identity, false);
        _eventDispatcher->dispatchEvent(_eventAfterVisit);
    }
    if (_displayStats) {
        // Visited after the scene, so the labels are queued last and drawn over it.
        showStats();
    }

    _renderer->render();
    _eventDispatcher->dispatchEvent(_eventAfterDraw);
    tmGLPopMatrix();

    _totalFrames++;

    if (_openGLView != nullptr) {
        _openGLView->swapBuffers();
    }
    if (_displayStats) {
        // Counts from the start of this frame to after the swap, so it includes the time the swap
        // waited; a later showStats prints it.
        _secondsPerFrame = secondsSinceLastUpdate();
    }
}

// GL view, projection and point conversion

void Director::setOpenGLView(GLView* openGLView) {
    // Setting the same view again does nothing, and a null view leaves the current one in place.
    if (openGLView == _openGLView) {
        return;
    }
    if (openGLView == nullptr) {
        log("Director::setOpenGLView: refusing a null view");
        return;
    }
    Configuration::getInstance()->gatherGPUInfo();
    openGLView->retain();
    if (_openGLView != nullptr) {
        _openGLView->release();
    }
    _openGLView = openGLView;
    // Set before setGLDefaultValues, whose projection and viewport are built from this size.
    _winSizeInPoints = _openGLView->getDesignResolutionSize();
    createStatsLabel();
    setGLDefaultValues();
    _renderer->initGLView();
    // Events start flowing only once the view and its GL state are ready.
    _eventDispatcher->setEnabled(true);
}

Size Director::getWinSizeInPixels() const {
    // A 480 x 320 point window with a scale factor of 2 is 960 x 640 pixels.
    return Size(_winSizeInPoints.width * _contentScaleFactor, _winSizeInPoints.height * _contentScaleFactor);
}

// Statistics

void Director::createStatsLabel() {
    // When rebuilt, the old labels and the digits texture are dropped and the file caches purged,
    // so the texture is made afresh from the embedded image.
    if (_FPSLabel != nullptr) {
        releaseStatsLabels();
        _textureCache->removeTextureForKey(kStatsTextureKey);
        FileUtils::getInstance()->purgeCachedEntries();
    }
    // The digits need no more than four bits a channel.
    const Texture2D::PixelFormat savedFormat = Texture2D::getDefaultAlphaPixelFormat();
    Texture2D::setDefaultAlphaPixelFormat(Texture2D::PixelFormat::RGBA4444);
    auto* image = new Image();
    Texture2D* digits = nullptr;
    if (image->initWithImageData(kStatsDigitsPng, static_cast<ssize_t>(kStatsDigitsPngLength))) {
        digits = _textureCache->addImage(image, kStatsTextureKey);
    }
    image->release();
    if (digits != nullptr) {
        // A scale factor of 2 gives each label a scale of 0.5.
        const float scale = 1.0f / _contentScaleFactor;
        _FPSLabel = newStatsLabel(digits, "00.0", scale);
        _drawnBatchesLabel = newStatsLabel(digits, "000", scale);
        _drawnVerticesLabel = newStatsLabel(digits, "00000", scale);
    }
    Texture2D::setDefaultAlphaPixelFormat(savedFormat);
    // If any label is missing all three are released, and showStats then only counts frames.
    if (_FPSLabel == nullptr || _drawnBatchesLabel == nullptr || _drawnVerticesLabel == nullptr) {
        log("Director: the statistics cannot be shown");
        releaseStatsLabels();
        return;
    }

    // The spacing is cut to whole points: at a scale factor of 2 it is 11, at 3 it is 22 / 3 =
    // 7.33 cut to 7.
    const auto spacing = static_cast<float>(static_cast<int>(kStatsLineSpacing / _contentScaleFactor));
    const Vec2 origin = _openGLView != nullptr ? _openGLView->getVisibleOrigin() : Vec2::ZERO;
    _drawnVerticesLabel->setPosition(Vec2(0.0f, spacing * 2.0f) + origin);
    _drawnBatchesLabel->setPosition(Vec2(0.0f, spacing) + origin);
    _FPSLabel->setPosition(origin);
}

void Director::releaseStatsLabels() {
    // Each field is reached through its address so it can be set back to null after the release.
    for (LabelAtlas** label : {&_FPSLabel, &_drawnBatchesLabel, &_drawnVerticesLabel}) {
        if (*label != nullptr) {
            (*label)->release();
            *label = nullptr;
        }
    }
}

void Director::showStats() {
    ++_frames;
    _accumDt += _deltaTime;
    if (_FPSLabel == nullptr || _drawnBatchesLabel == nullptr || _drawnVerticesLabel == nullptr) {
        return;
    }
    // Worked out only once more than a tenth of a second has gathered: 7 frames over 0.1167 s give
    // 7 / 0.1167 = 60.0.
    if (_accumDt > kFrameRateUpdateSeconds) {
        _frameRate = static_cast<float>(_frames) / _accumDt;
        _frames = 0;
        _accumDt = 0.0f;
        _FPSLabel->setString(StringUtils::format("%.1f / %.3f", static_cast<double>(_frameRate),
                                                 static_cast<double>(_secondsPerFrame)));
    }
    // The renderer's counts are still those of the previous frame.
    const auto drawnBatches = static_cast<unsigned long>(_renderer->getDrawnBatches());
    if (drawnBatches != _shownDrawnBatches) {
        _drawnBatchesLabel->setString(StringUtils::format("GL calls:%6lu", drawnBatches));
        _shownDrawnBatches = drawnBatches;
    }
    const auto drawnVertices = static_cast<unsigned long>(_renderer->getDrawnVertices());
    if (drawnVertices != _shownDrawnVertices) {
        _drawnVerticesLabel->setString(StringUtils::format("GL verts:%6lu", drawnVertices));
        _shownDrawnVertices = drawnVertices;
    }

    tmMat4 identity;
    tmMat4Identity(&identity);
    // Visited with an identity transform, outside the scene, so no node of the scene moves them.
    _drawnVerticesLabel->visit(_renderer, identity, false);
    _drawnBatchesLabel->visit(_renderer, identity, false);
    _FPSLabel->visit(_renderer, identity, false);
}

Vec2 Director::convertToGL(const Vec2& point) {
    if (_openGLView == nullptr) {
        return point;
    }
    const Size designSize = _openGLView->getDesignResolutionSize();
    // A zero design size would divide by zero below, so the point is returned as it is.
    if (designSize.width == 0.0f || designSize.height == 0.0f) {
        return point;
    }

    tmMat4 projection;
    tmMat4 modelView;
    tmGLGetMatrix(TM_GL_PROJECTION, &projection);
    tmGLGetMatrix(TM_GL_MODELVIEW, &modelView);
    tmMat4 transform;
    tmMat4Multiply(&transform, &projection, &modelView);
    // A singular transform maps nothing back; the point is then taken as it is.
    tmMat4 inverse;
    tmMat4Identity(&inverse);
    tmMat4Inverse(&inverse, &transform);

    // The normalised depth at which the scene's origin lands under the transform, given to every
    // point so each is taken back onto that depth.
    const float zClip = transform.mat[14] / transform.mat[15];
    // Maps the design point to normalised coordinates with y turned upward: with a 480 x 320
    // design size, (240, 160) becomes (0, 0) and (0, 0) becomes (-1, 1).
    const tmVec3 clipCoord{2.0f * point.x / designSize.width - 1.0f,
                           1.0f - 2.0f * point.y / designSize.height, zClip};
    tmVec3 glCoord;
    tmVec3TransformCoord(&glCoord, &clipCoord, &inverse);
    return Vec2(glCoord.x, glCoord.y);
}

void Director::setGLDefaultValues() {
    // Source colour is added whole and the destination weighted by one minus source alpha, the
    // blend for premultiplied alpha.
    GL::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    setDepthTest(false);
    // Reapplies the stored projection, which also sets the viewport and sends the
    // projection-changed event.
    setProjection(_projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void Director::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        // Depth is cleared to 1 and LEQUAL lets a later draw at an equal depth pass.
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Director::setProjection(Projection projection) {
    const float width = _winSizeInPoints.width;
    const float height = _winSizeInPoints.height;
    if (_openGLView != nullptr) {
        _openGLView->setViewPortInPoints(0.0f, 0.0f, width, height);
    }

    switch (projection) {
        case Projection::_2D: {
            tmMat4 orthographic;
            // One unit per point with the origin at the bottom-left, and z kept within -1024 to
            // 1024.
            tmMat4OrthographicProjection(&orthographic, 0.0f, width, 0.0f, height, -kOrthographicDepth,
                                         kOrthographicDepth);
            tmGLMatrixMode(TM_GL_PROJECTION);
            tmGLLoadIdentity();
            tmGLMultMatrix(&orthographic);
            tmGLMatrixMode(TM_GL_MODELVIEW);
            tmGLLoadIdentity();
            break;
        }
        case Projection::_3D: {
            // The eye sits above the window's centre looking at z = 0: a height of 320 puts it at
            // 320 / 1.1566 = 276.7, with the far plane 160 beyond the scene plane, at 436.7.
            const float zeye = height / kEyeDistanceDivisor;
            tmMat4 perspective;
            tmMat4Identity(&perspective);
            tmMat4PerspectiveProjection(&perspective, kFieldOfViewDegrees, width / height, kPerspectiveNear,
                                        zeye + height / 2.0f);
            tmVec3 eye;
            tmVec3 centre;
            tmVec3 up;
            tmVec3Fill(&eye, width / 2.0f, height / 2.0f, zeye);
            tmVec3Fill(&centre, width / 2.0f, height / 2.0f, 0.0f);
            tmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
            tmMat4 lookAt;
            tmMat4LookAt(&lookAt, &eye, &centre, &up);
            tmGLMatrixMode(TM_GL_PROJECTION);
            tmGLLoadIdentity();
            tmGLMultMatrix(&perspective);
            tmGLMultMatrix(&lookAt);
            tmGLMatrixMode(TM_GL_MODELVIEW);
            tmGLLoadIdentity();
            break;
        }
        case Projection::CUSTOM:
            // The matrices are left to the caller, but the viewport, the dirty mark and the event
            // still apply.
            break;
    }

    _projection = projection;
    GL::setProjectionMatrixDirty();
    _eventDispatcher->dispatchEvent(_eventProjectionChanged);
}

void Director::setNextScene() {
    // Traced for scene A switching to a transition T and then to B: A gets no exit here, and T
    // enters because A is no transition; then T exits because B is no transition, and B gets no
    // entry here because T is one.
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
        // The old scene is released only after its exit callbacks. This is only called with a
        // pending scene, which the new running scene then retains.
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
    // The scene joins the stack and becomes the pending one, switched to in the next frame;
    // cleanup is off, as no earlier scene is being replaced.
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

    // A scene queued but not yet switched to is dropped: it gets its exit callbacks only if it is
    // running, then cleanup, and its stack slot is overwritten below.
    if (_nextScene != nullptr) {
        if (_nextScene->isRunning()) {
            _nextScene->onExitTransitionDidStart();
            _nextScene->onExit();
        }
        _nextScene->cleanup();
        _nextScene = nullptr;
    }

    _sendCleanupToScene = true;
    // Only the top slot changes, so the stack keeps its depth: [A, B] becomes [A, C].
    _scenesStack.replace(_scenesStack.size() - 1, scene);
    _nextScene = scene;
}

void Director::pause() {
    if (_paused) {
        return;
    }
    // Saved so resume can put back the rate; a second pause returns early and keeps the first
    // saved value.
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
    // The next frame is skipped with a zero delta, so the time spent paused never reaches the
    // scheduler.
    _nextDeltaTimeZero = true;
}

void Director::end() {
    // Only a flag: nothing is torn down until purgeDirector runs.
    _purgeDirectorInNextLoop = true;
}

void Director::purgeDirector() {
    // Callbacks and events stop first, so nothing runs against the scene and services being torn
    // down.
    _scheduler->unscheduleAll();
    _eventDispatcher->setEnabled(false);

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
    releaseStatsLabels();

    // The loading thread reads files through the file utilities, dropped next.
    _textureCache->waitForQuit();
    AnimationCache::destroyInstance();
    SpriteFrameCache::destroyInstance();
    ShaderCache::destroyInstance();
    FileUtils::destroyInstance();
    Configuration::destroyInstance();
    UserDefault::destroyInstance();
    GL::invalidateStateCache();
    if (_openGLView != nullptr) {
        _openGLView->end();
        _openGLView->release();
        _openGLView = nullptr;
    }

    // The last reference: this destroys the director.
    release();
}

}  // namespace tessera
