#pragma once

#include "host/clock/Clock.h"
#include "tessera/foundation/Ref.h"
#include "tessera/foundation/RefVector.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/Vec2.h"

namespace tessera {

class ActionManager;
class Console;
class EventCustom;
class EventDispatcher;
class GLView;
class LabelAtlas;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// Runs the engine: owns the scheduler, the action manager, the texture cache
// and the debug console, holds the scene stack with the running and the
// pending scene, and steps one frame per display-link tick.
class Director : public Ref {
public:
    enum class Projection { _2D = 0, _3D = 1, CUSTOM = 2 };

    // Inline, as every sprite's culling test asks it for the window size.
    static Director* getInstance() {
        return s_sharedDirector != nullptr ? s_sharedDirector : createInstance();
    }

    ~Director() override;

    virtual bool init();
    void setDefaultValues();

    // Starts the first scene.
    void runWithScene(Scene* scene);
    // Replaces the top of the scene stack; the switch happens in the next
    // frame step, after the scheduler update.
    void replaceScene(Scene* scene);

    // One frame.
    void drawScene();

    // Takes the window size from the view's design resolution and turns the
    // event dispatcher on.
    void setOpenGLView(GLView* openGLView);
    GLView* getOpenGLView() const { return _openGLView; }
    // In points.
    const Size& getWinSize() const { return _winSizeInPoints; }
    Size getWinSizeInPixels() const;

    void setProjection(Projection projection);
    void setDepthTest(bool on);
    void setGLDefaultValues();

    // A view point (design points from the top-left corner) in the scene's
    // coordinates. Unchanged while there is no view or no design resolution.
    Vec2 convertToGL(const Vec2& point);

    void pause();
    void resume();
    // Asks for a purge at the next main-loop step, which destroys the director.
    void end();

    virtual void setAnimationInterval(double seconds) = 0;
    virtual void stopAnimation() = 0;
    virtual void startAnimation() = 0;
    virtual void mainLoop() = 0;

    Scheduler* getScheduler() const { return _scheduler; }
    ActionManager* getActionManager() const { return _actionManager; }
    EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }
    Renderer* getRenderer() const { return _renderer; }
    TextureCache* getTextureCache() const { return _textureCache; }
    Console* getConsole() const { return _console; }
    Scene* getRunningScene() const { return _runningScene; }
    // Whether the scene being replaced gets cleanup at the switch.
    bool isSendCleanupToScene() const { return _sendCleanupToScene; }
    double getAnimationInterval() const { return _animationInterval; }
    bool isPaused() const { return _paused; }
    float getDeltaTime() const { return _deltaTime; }
    unsigned int getTotalFrames() const { return _totalFrames; }
    bool isDisplayStats() const { return _displayStats; }
    // Frames per second with seconds per frame, draw calls and vertices,
    // drawn in the bottom-left corner over every frame.
    void setDisplayStats(bool displayStats) { _displayStats = displayStats; }
    Projection getProjection() const { return _projection; }
    float getContentScaleFactor() const { return _contentScaleFactor; }

protected:
    Director() = default;

    void calculateDeltaTime();
    void setNextScene();
    void purgeDirector();

    bool _purgeDirectorInNextLoop = false;
    Scheduler* _scheduler = nullptr;
    ActionManager* _actionManager = nullptr;
    EventDispatcher* _eventDispatcher = nullptr;
    EventCustom* _eventProjectionChanged = nullptr;
    EventCustom* _eventAfterDraw = nullptr;
    EventCustom* _eventAfterVisit = nullptr;
    EventCustom* _eventAfterUpdate = nullptr;
    float _deltaTime = 0.0f;
    GLView* _openGLView = nullptr;
    TextureCache* _textureCache = nullptr;
    double _animationInterval = 0.0;
    double _oldAnimationInterval = 0.0;
    bool _displayStats = false;
    float _accumDt = 0.0f;
    float _frameRate = 0.0f;
    LabelAtlas* _FPSLabel = nullptr;
    LabelAtlas* _drawnBatchesLabel = nullptr;
    LabelAtlas* _drawnVerticesLabel = nullptr;
    bool _paused = false;
    unsigned int _totalFrames = 0;
    unsigned int _frames = 0;
    // Measured after the swap.
    float _secondsPerFrame = 0.0f;
    Scene* _runningScene = nullptr;
    // Held by the scene stack, not through this field.
    Scene* _nextScene = nullptr;
    bool _sendCleanupToScene = false;
    RefVector<Scene> _scenesStack;
    host::TimeValue _lastUpdate;
    bool _nextDeltaTimeZero = false;
    Projection _projection = Projection::_3D;
    Size _winSizeInPoints;
    float _contentScaleFactor = 1.0f;
    Renderer* _renderer = nullptr;
    Console* _console = nullptr;

private:
    // A new design resolution sets the window size and rebuilds what depends on it.
    friend class GLViewProtocol;

    static Director* createInstance();
    void createStatsLabel();
    void releaseStatsLabels();
    void showStats();
    // Seconds from the last update to now, as the delta time counts them.
    float secondsSinceLastUpdate() const;
    EventCustom* newDirectorEvent(const char* eventName);

    // The counts the statistics show now: a label's text is rebuilt only
    // when its count changes.
    unsigned long _shownDrawnBatches = 0;
    unsigned long _shownDrawnVertices = 0;

    static Director* s_sharedDirector;
};

}  // namespace tessera
