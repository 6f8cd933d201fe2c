#include "tessera/2d/Node.h"

#include "tessera/foundation/Director.h"
#include "tessera/foundation/Scheduler.h"

namespace tessera {

Node* Node::create() {
    auto* node = new Node();
    return autoreleaseIfInitialised(node, node->init());
}

Node::Node() : _scheduler(Director::getInstance()->getScheduler()) { _scheduler->retain(); }

Node::~Node() {
    // The scheduler does not retain its targets: a node that dies with timers
    // still registered must not leave them for a later object at its address.
    _scheduler->unscheduleAllForTarget(this);
    _scheduler->release();
}

bool Node::init() { return true; }

void Node::onEnter() {
    _running = true;
    _scheduler->resumeTarget(this);
}

void Node::onEnterTransitionDidFinish() {}

void Node::onExitTransitionDidStart() {}

void Node::onExit() {
    _scheduler->pauseTarget(this);
    _running = false;
}

void Node::cleanup() { _scheduler->unscheduleAllForTarget(this); }

void Node::unscheduleUpdate() { _scheduler->unscheduleUpdate(this); }

}  // namespace tessera
