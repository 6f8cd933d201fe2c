/*
 * Runs a scene on a 1136 × 640 view whose platform side is a fake, feeds it single touches and
 * records listener callbacks. SetUp needs EngineFixture::SetUp first for director, installs the
 * view and projection, and steps twice so the scene has entered before any touch. Each touch
 * helper passes one finger to the view's handler for that phase.
 */
#include "ScreenFixture.h"

#include "support/FakeEAGLView.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"

namespace testing_support {

void ScreenFixture::SetUp() {
    EngineFixture::SetUp();
    view = tessera::GLView::createWithEAGLView(FakeEAGLView::create(1136, 640));
    director->setOpenGLView(view);
    // As the game sets it: one point is one pixel, exactly.
    director->setProjection(tessera::Director::Projection::_2D);
    scene = tessera::Scene::create();
    director->runWithScene(scene);
    steps(2);  // the zero-delta frame, then the entry
}

void ScreenFixture::touchDown(float x, float y, intptr_t id) {
    // The address of each parameter serves as a one-element array of ids, x and y.
    view->handleTouchesBegin(1, &id, &x, &y);
}

void ScreenFixture::touchMove(float x, float y, intptr_t id) {
    view->handleTouchesMove(1, &id, &x, &y);
}

void ScreenFixture::touchUp(float x, float y, intptr_t id) {
    view->handleTouchesEnd(1, &id, &x, &y);
}

void ScreenFixture::touchCancel(float x, float y, intptr_t id) {
    view->handleTouchesCancel(1, &id, &x, &y);
}

tessera::EventListenerTouchOneByOne* ScreenFixture::addRecordingListener(const std::string& name,
                                                                         tessera::Node* node) {
    auto* listener = tessera::EventListenerTouchOneByOne::create();
    // Each callback captures this and name by value, appending to calls in the order the
    // dispatcher invokes them.
    listener->onTouchBegan = [this, name](tessera::Touch*, tessera::Event*) {
        calls.push_back(name + ".began");
        return true;
    };
    listener->onTouchMoved = [this, name](tessera::Touch*, tessera::Event*) {
        calls.push_back(name + ".moved");
    };
    listener->onTouchEnded = [this, name](tessera::Touch*, tessera::Event*) {
        calls.push_back(name + ".ended");
    };
    listener->onTouchCancelled = [this, name](tessera::Touch*, tessera::Event*) {
        calls.push_back(name + ".cancelled");
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

}  // namespace testing_support
