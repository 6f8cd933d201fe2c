/*
 * Runs each action test in a live scene with one node, and numbers frames for timelines. run
 * retains each watched action. After every frame, noteStoppedActions logs "done@<frame>" for each
 * watched action whose target has gone to null, and releases it; TearDown releases those still
 * watched. note's callables read frame when they run, so events show the frame in which each call
 * happened.
 */
#include "ActionFixture.h"

#include "tessera/foundation/PoolManager.h"

namespace testing_support {

void ActionFixture::SetUp() {
    EngineFixture::SetUp();
    scene = tessera::Scene::create();
    director->runWithScene(scene);
    step();  // the zero delta after a start
    step();  // the scene enters
    node = tessera::Node::create();
    scene->addChild(node);
    // Drained so the node's reference count shows only the scene as its owner.
    drainPool();
}

void ActionFixture::TearDown() {
    // Actions still running at the end were retained by run and must be released here.
    for (tessera::Action* action : _watched) {
        action->release();
    }
    _watched.clear();
    EngineFixture::TearDown();
}

void ActionFixture::run(tessera::Action* action, tessera::Node* target) {
    // The retain keeps the action alive after the manager drops it, so getTarget can still be read
    // once it has stopped.
    action->retain();
    _watched.push_back(action);
    (target != nullptr ? target : node)->runAction(action);
}

tessera::CallFunc* ActionFixture::note(const std::string& name) {
    // The callable captures this and reads frame when it runs, not when it is created.
    return tessera::CallFunc::create([this, name] { events.push_back(name + "@" + std::to_string(frame)); });
}

void ActionFixture::nextFrame() {
    ++frame;
    step();
    noteStoppedActions();
}

void ActionFixture::nextFrameOf(int microseconds) {
    ++frame;
    // Advances the fake clock directly by the given delta and runs one main-loop pass, instead of
    // one standard tick.
    clock.advanceMicroseconds(microseconds);
    director->mainLoop();
    noteStoppedActions();
}

void ActionFixture::runUntil(int lastFrame) {
    while (frame < lastFrame) {
        nextFrame();
    }
}

void ActionFixture::drainPool() {
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();
}

void ActionFixture::noteStoppedActions() {
    for (auto it = _watched.begin(); it != _watched.end();) {
        // A null target is taken as the sign that the action has stopped.
        if ((*it)->getTarget() == nullptr) {
            events.push_back("done@" + std::to_string(frame));
            (*it)->release();
            it = _watched.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace testing_support
