#include "game/AppDelegate.h"

#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/Director.h"

namespace {

constexpr float kDesignHeight = 640.0f;
constexpr float kLongDesignWidth = 1136.0f;
// The 3.5-inch phone's screen.
constexpr float kShortDesignWidth = 960.0f;

}  // namespace

bool AppDelegate::applicationDidFinishLaunching() {
    tessera::Director* director = tessera::Director::getInstance();
    director->setDepthTest(false);
    director->setProjection(tessera::Director::Projection::_2D);

    tessera::GLView* view = director->getOpenGLView();
    const tessera::Size frame = view->getFrameSize();
    const bool shortPhone = getTargetPlatform() == Platform::OS_IPHONE && frame.width != kLongDesignWidth &&
                            frame.height != kLongDesignWidth;
    view->setDesignResolutionSize(shortPhone ? kShortDesignWidth : kLongDesignWidth, kDesignHeight,
                                  tessera::ResolutionPolicy::SHOW_ALL);

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    director->runWithScene(tessera::Scene::create());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    tessera::Director::getInstance()->stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    tessera::Director::getInstance()->startAnimation();
}
