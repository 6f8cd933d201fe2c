/*
 * Implements the scene-graph node. Each geometry setter stores its value and marks three things
 * stale: the cached node-to-parent matrix, its inverse and the model-view transform.
 * getNodeToParentTransform rebuilds that matrix only on demand, and visit then multiplies it with
 * the parent's. Children sit in a retained list that addChild and reorderChild mark unsorted, and
 * sortAllChildren orders it lazily at draw time. The enter and exit calls walk the subtree over a
 * copy of that list, resuming or pausing the node's scheduler, action manager and event-dispatcher
 * targets. Colour and opacity each keep a real value and a displayed one, and the displayed one is
 * scaled by the parent's when the parent cascades.
 */
#include "tessera/2d/Node.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "tessera/2d/ActionManager.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/foundation/ComponentContainer.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/Scheduler.h"
#include "tessera/foundation/tmGLMatrixStacks.h"

namespace tessera {

namespace {

// Capacity reserved when the first child is added to an empty list, so the first few additions do
// not reallocate.
constexpr size_t kChildrenReserve = 4;
// Degrees to radians, as a float.
constexpr float kRadiansPerDegree = 0.0174532924f;

// Copies the raw bit pattern of a float through memcpy, which avoids reading the float through an
// integer pointer.
uint32_t floatBits(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
// The neutral parent opacity: scaling any channel by 255 leaves it unchanged.
constexpr uint8_t kFullOpacity = 255;

// Hands out the order-of-arrival numbers; a visit resets a node's number to 0,
// so any fresh number sorts after the siblings already drawn.
int s_globalOrderOfArrival = 1;

// A node scaled to nothing has no inverse: no point maps into it, so every
// element is NaN and a hit test against the node finds nothing.
void invertOrNaN(tmMat4* out, const tmMat4& m) {
    // tmMat4Inverse answers null when the matrix is singular, for example at a scale of 0 on any
    // axis.
    if (tmMat4Inverse(out, &m) == nullptr) {
        std::fill(std::begin(out->mat), std::end(out->mat), std::numeric_limits<float>::quiet_NaN());
    }
}

// What a child goes through when it leaves its parent, once it is off the
// parent's list: the exit when the parent was running, the cleanup when asked.
void leaveParent(Node* child, bool parentRunning, bool doCleanup) {
    if (parentRunning) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (doCleanup) {
        child->cleanup();
    }
    // Clearing the parent last means the exit and cleanup handlers still see the old parent, and a
    // later addChild of this node will not be refused.
    child->setParent(nullptr);
}

// Multiplies two 0–255 channels as fractions of 255 and truncates. For example, 128 and 255 give
// 128, while 128 and 128 give 64.25, which truncates to 64.
uint8_t scaleChannel(uint8_t parent, uint8_t own) {
    return static_cast<uint8_t>(static_cast<double>(parent) * own / 255.0);
}

}  // namespace

Node* Node::create() {
    // If init fails, autoreleaseIfInitialised decides what happens to the node. The result of
    // create depends on that call.
    auto* node = new Node();
    return autoreleaseIfInitialised(node, node->init());
}

Node::Node()
    : _scheduler(Director::getInstance()->getScheduler()),
      _eventDispatcher(Director::getInstance()->getEventDispatcher()) {
    _actionManager = Director::getInstance()->getActionManager();
    // The three services are retained here and released in the destructor, so they outlive every
    // node that uses them.
    _actionManager->retain();
    _scheduler->retain();
    _eventDispatcher->retain();
    tmMat4Identity(&_modelViewTransform);
    tmMat4Identity(&_transform);
    tmMat4Identity(&_inverse);
    tmMat4Identity(&_additionalTransform);
}

Node::~Node() {
    if (_userObject != nullptr) {
        _userObject->release();
        _userObject = nullptr;
    }
    if (_shaderProgram != nullptr) {
        _shaderProgram->release();
        _shaderProgram = nullptr;
    }
    // Clears each child's back pointer, so a child kept alive elsewhere no longer points at this
    // destroyed node and can be added to another parent.
    for (Node* child : _children) {
        child->_parent = nullptr;
    }
    // The components are removed first, while the node and its services are still whole. Only then
    // is the container destroyed.
    removeAllComponents();
    _componentContainer.reset();
    _actionManager->release();
    // The scheduler does not retain its targets: a node that dies with timers
    // still registered must not leave them for a later object at its address.
    _scheduler->unscheduleAllForTarget(this);
    _scheduler->release();
    // Listeners are removed just as the timers are, so the dispatcher never calls into a freed
    // node.
    _eventDispatcher->removeEventListenersForTarget(this);
    _eventDispatcher->release();
}

bool Node::init() {
    return true;
}

std::string Node::description() const {
    return "<Node | Tag = " + std::to_string(_tag);
}

// The three flags stand for three caches: the node-to-parent matrix, its inverse, and the
// model-view transform that visit composes.
void Node::setDirtyTriple() {
    _transformDirty = true;
    _inverseDirty = true;
    _transformUpdated = true;
}

// Z order

void Node::setLocalZOrder(int localZOrder) {
    // When the order is unchanged, the method returns early, so the node keeps its arrival number
    // and stays where it is among siblings of equal order.
    if (localZOrder == _localZOrder) {
        return;
    }
    _localZOrder = localZOrder;
    if (_parent != nullptr) {
        // reorderChild stores the value again and hands out a fresh arrival number. Sorting waits
        // for the next visit.
        _parent->reorderChild(this, localZOrder);
    }
    // A change of draw order can change which node is on top, so the dispatcher must re-sort this
    // node's listeners.
    _eventDispatcher->setDirtyForNode(this);
}

void Node::setLocalZOrderField(int localZOrder) {
    _localZOrder = localZOrder;
}

void Node::setGlobalZOrder(float globalZOrder) {
    if (globalZOrder == _globalZOrder) {
        return;
    }
    _globalZOrder = globalZOrder;
    _eventDispatcher->setDirtyForNode(this);
}

// Geometry

void Node::setScaleX(float scaleX) {
    if (scaleX == _scaleX) {
        return;
    }
    _scaleX = scaleX;
    setDirtyTriple();
}

void Node::setScaleY(float scaleY) {
    if (scaleY == _scaleY) {
        return;
    }
    _scaleY = scaleY;
    setDirtyTriple();
}

void Node::setScaleZ(float scaleZ) {
    if (scaleZ == _scaleZ) {
        return;
    }
    _scaleZ = scaleZ;
    setDirtyTriple();
}

void Node::setScale(float scale) {
    // All three are compared: a node scaled on one axis alone must still come
    // out uniform.
    if (scale == _scaleX && scale == _scaleY && scale == _scaleZ) {
        return;
    }
    _scaleX = _scaleY = _scaleZ = scale;
    setDirtyTriple();
}

void Node::setScale(float scaleX, float scaleY) {
    if (scaleX == _scaleX && scaleY == _scaleY) {
        return;
    }
    _scaleX = scaleX;
    _scaleY = scaleY;
    setDirtyTriple();
}

void Node::setPosition(const Vec2& position) {
    // The comparison is Vec2::equals, which tolerates tiny differences. A move smaller than that
    // tolerance is dropped without marking anything stale.
    if (position.equals(_position)) {
        return;
    }
    _position = position;
    setDirtyTriple();
}

void Node::setPosition(float x, float y) {
    setPosition(Vec2(x, y));
}

void Node::getPosition(float* x, float* y) const {
    *x = _position.x;
    *y = _position.y;
}

void Node::setPositionX(float x) {
    setPosition(Vec2(x, _position.y));
}

void Node::setPositionY(float y) {
    setPosition(Vec2(_position.x, y));
}

void Node::setPosition3D(const tmVec3& position) {
    _positionZ = position.z;
    setPosition(Vec2(position.x, position.y));
}

tmVec3 Node::getPosition3D() const {
    return {_position.x, _position.y, _positionZ};
}

void Node::setPositionZ(float positionZ) {
    if (positionZ == _positionZ) {
        return;
    }
    // Unlike the other setters, this one dirties the caches before storing the value. Either order
    // gives the same state here.
    setDirtyTriple();
    _positionZ = positionZ;
    // The z position doubles as the global Z order, so a node pushed back in z is also drawn later
    // or earlier among all nodes.
    setGlobalZOrder(positionZ);
}

void Node::setSkewX(float skewX) {
    if (skewX == _skewX) {
        return;
    }
    _skewX = skewX;
    setDirtyTriple();
}

void Node::setSkewY(float skewY) {
    if (skewY == _skewY) {
        return;
    }
    _skewY = skewY;
    setDirtyTriple();
}

void Node::setAnchorPoint(const Vec2& anchorPoint) {
    if (anchorPoint.equals(_anchorPoint)) {
        return;
    }
    _anchorPoint = anchorPoint;
    // The cached anchor in points is recomputed here and in setContentSize, so it always matches
    // both values. For example, a size of 100 by 50 with an anchor of (0.5, 0.5) gives (50, 25).
    _anchorPointInPoints = Vec2(_contentSize.width * anchorPoint.x, _contentSize.height * anchorPoint.y);
    setDirtyTriple();
}

void Node::setContentSize(const Size& contentSize) {
    if (contentSize.equals(_contentSize)) {
        return;
    }
    _contentSize = contentSize;
    _anchorPointInPoints = Vec2(_contentSize.width * _anchorPoint.x, _contentSize.height * _anchorPoint.y);
    setDirtyTriple();
}

void Node::setVisible(bool visible) {
    if (visible == _visible) {
        return;
    }
    _visible = visible;
    // A hidden subtree is not visited, so its transforms may be stale.
    if (_visible) {
        setDirtyTriple();
    }
}

void Node::setRotation(float rotation) {
    // Both skews are compared: after separate skews, a rotation must still
    // make them equal.
    if (rotation == _rotationZ_X && rotation == _rotationZ_Y) {
        return;
    }
    _rotationZ_X = _rotationZ_Y = rotation;
    setDirtyTriple();
}

void Node::setRotation3D(const tmVec3& rotation) {
    if (rotation.x == _rotationX && rotation.y == _rotationY && rotation.z == _rotationZ_X &&
        rotation.z == _rotationZ_Y) {
        return;
    }
    _rotationX = rotation.x;
    _rotationY = rotation.y;
    // Only the z rotation feeds the two rotation skews, and getRotation3D reads back the x skew as
    // z.
    _rotationZ_X = _rotationZ_Y = rotation.z;
    setDirtyTriple();
}

tmVec3 Node::getRotation3D() const {
    return {_rotationX, _rotationY, _rotationZ_X};
}

void Node::setRotationSkewX(float rotationSkewX) {
    if (rotationSkewX == _rotationZ_X) {
        return;
    }
    _rotationZ_X = rotationSkewX;
    setDirtyTriple();
}

void Node::setRotationSkewY(float rotationSkewY) {
    if (rotationSkewY == _rotationZ_Y) {
        return;
    }
    _rotationZ_Y = rotationSkewY;
    setDirtyTriple();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == _ignoreAnchorPointForPosition) {
        return;
    }
    _ignoreAnchorPointForPosition = ignore;
    setDirtyTriple();
}

// Children

void Node::addChild(Node* child) {
    if (child == nullptr) {
        log("Node::addChild: refusing a null child");
        return;
    }
    // The child's own local Z order and tag are passed back in, so this overload leaves both
    // unchanged.
    addChild(child, child->_localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder) {
    if (child == nullptr) {
        log("Node::addChild: refusing a null child");
        return;
    }
    addChild(child, localZOrder, child->_tag);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child == nullptr) {
        log("Node::addChild: refusing a null child");
        return;
    }
    // A node may have only one parent, so it must first be removed from its old one.
    if (child->_parent != nullptr) {
        log("Node::addChild: refusing a child that already has a parent (%s)", child->description().c_str());
        return;
    }

    if (_children.empty()) {
        _children.reserve(kChildrenReserve);
    }
    // The child goes at the end of the list. It takes its sorted place only when sortAllChildren
    // runs during the next visit.
    _reorderChildDirty = true;
    _children.pushBack(child);
    child->setLocalZOrderField(localZOrder);
    child->setTag(tag);
    child->setParent(this);
    // The fresh arrival number sorts this child after every sibling of the same local Z order.
    child->_orderOfArrival = s_globalOrderOfArrival++;

    // The child enters only if this node is already in the running scene. It gets the
    // finished-transition call only if this node has had it too, so the child ends in the same
    // state as its siblings.
    if (_running) {
        child->onEnter();
        if (_isTransitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
    // A newly added child picks up this node's displayed colour and opacity at once, but only when
    // this node cascades them. Note that the call recomputes this node's own values from its
    // parent, and those reach the child through the cascade.
    if (_cascadeColorEnabled) {
        updateCascadeColor();
    }
    if (_cascadeOpacityEnabled) {
        updateCascadeOpacity();
    }
}

Node* Node::getChildByTag(int tag) const {
    // Linear search in list order. With duplicate tags, the first match is returned, and list
    // order changes each time the list is sorted.
    for (Node* child : _children) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

void Node::setParent(Node* parent) {
    _parent = parent;
    // The model-view transform was computed under the old parent; without this
    // a node moved to another parent would be drawn where it was until it moved.
    _transformUpdated = true;
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent != nullptr) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // A node that is not in this list is ignored without a log line. This holds even if its parent
    // pointer names this node.
    if (_children.empty() || !_children.contains(child)) {
        return;
    }
    detachChild(child, cleanup);
}

// The child leaves the list before its exit handlers run, so a handler that
// removes it again (every game screen removes itself in its exit) finds
// nothing left to remove instead of exiting it once more without end.
void Node::detachChild(Node* child, bool doCleanup) {
    // The extra retain is needed because eraseObject drops the list's reference. Without it, a
    // child held only by this list could be freed before its exit handlers run.
    child->retain();
    _children.eraseObject(child);
    leaveParent(child, _running, doCleanup);
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (child != nullptr) {
        removeChild(child, cleanup);
    }
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

// The children leave the list before the first exit handler runs, for the
// same reason as in detachChild; whether they exit is decided once, so a
// handler that stops this node cannot spare the siblings after it.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
    const bool wasRunning = _running;
    RefVector<Node> leaving;
    // The swap leaves this node with an empty list before any handler runs. The children are
    // released when the local list is destroyed at the end.
    leaving.swap(_children);
    for (Node* child : leaving) {
        leaveParent(child, wasRunning, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    // A node that is not a child would take the new order while its own
    // parent's list stays unsorted, so it would be drawn out of place.
    if (child == nullptr || child->_parent != this) {
        log("Node::reorderChild: refusing a node that is not a child of %s", description().c_str());
        return;
    }
    _reorderChildDirty = true;
    // A fresh arrival number moves the child behind its equal-order siblings even when the order
    // value is unchanged.
    child->_orderOfArrival = s_globalOrderOfArrival++;
    child->setLocalZOrderField(localZOrder);
}

// Sorting is deferred to this call, so many additions or reorderings in one frame cost a single
// sort.
void Node::sortAllChildren() {
    if (!_reorderChildDirty) {
        return;
    }
    // The comparator breaks ties by arrival number. For example, children with orders and arrivals
    // (0, 7), (-1, 9) and (0, 3) sort as (-1, 9), (0, 3), (0, 7).
    std::stable_sort(_children.begin(), _children.end(), [](const Node* a, const Node* b) {
        return a->_localZOrder < b->_localZOrder ||
               (a->_localZOrder == b->_localZOrder && a->_orderOfArrival < b->_orderOfArrival);
    });
    _reorderChildDirty = false;
}

void Node::setUserObject(Ref* userObject) {
    if (userObject != nullptr) {
        // The new object is retained before the old one is released. Passing the object that is
        // already held therefore cannot free it in between.
        userObject->retain();
    }
    if (_userObject != nullptr) {
        _userObject->release();
    }
    _userObject = userObject;
}

void Node::setShaderProgram(GLProgram* program) {
    // The same retain-then-release order as setUserObject, so setting the current program again is
    // harmless.
    if (program != nullptr) {
        program->retain();
    }
    if (_shaderProgram != nullptr) {
        _shaderProgram->release();
    }
    _shaderProgram = program;
}

// Entering and leaving

// Walks the children as the list stood when the walk began. The copy keeps
// every child alive until the walk ends, so a handler may remove children from
// this node (itself included, as the game's screens do in their exit).
template <class Call>
void Node::forEachChildAsAtStart(Call call) {
    if (_children.empty()) {
        return;
    }
    const RefVector<Node> children(_children);
    for (Node* child : children) {
        call(child);
    }
}

void Node::onEnter() {
    // The finished flag is reset on every entry. onEnterTransitionDidFinish must follow before
    // children added later get their own finished call.
    _isTransitionFinished = false;
    forEachChildAsAtStart([](Node* child) { child->onEnter(); });
    // The node resumes only after its children have entered, and is marked running last. Until
    // then, a child's handler sees this node as not running.
    resume();
    _running = true;
}

void Node::onEnterTransitionDidFinish() {
    _isTransitionFinished = true;
    forEachChildAsAtStart([](Node* child) { child->onEnterTransitionDidFinish(); });
}

void Node::onExitTransitionDidStart() {
    forEachChildAsAtStart([](Node* child) { child->onExitTransitionDidStart(); });
}

void Node::onExit() {
    // The node is paused and marked not running before any child exits. A handler that removes
    // children during this walk therefore skips their exit calls.
    pause();
    _running = false;
    forEachChildAsAtStart([](Node* child) { child->onExit(); });
}

void Node::cleanup() {
    // Actions and timers go first, then the same for the subtree. Listeners stay registered until
    // the destructor.
    _actionManager->removeAllActionsFromTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    forEachChildAsAtStart([](Node* child) { child->cleanup(); });
}

void Node::pause() {
    _scheduler->pauseTarget(this);
    _actionManager->pauseTarget(this);
    _eventDispatcher->pauseEventListenersForTarget(this);
}

void Node::resume() {
    _scheduler->resumeTarget(this);
    _actionManager->resumeTarget(this);
    _eventDispatcher->resumeEventListenersForTarget(this);
}

// Drawing

void Node::draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated) {
    (void)renderer;
    (void)transform;
    (void)transformUpdated;
}

void Node::draw() {
    // The cached model-view transform is used as it stands. It is current only if the node has
    // been visited since it last moved.
    draw(Director::getInstance()->getRenderer(), _modelViewTransform, true);
}

void Node::visit(Renderer* renderer, const tmMat4& parentTransform, bool parentTransformUpdated) {
    // Returning here skips the node's own draw, its children, and the matrix-stack push.
    if (!_visible) {
        return;
    }

    // A parent that moved forces each descendant to recompose its model-view transform, even when
    // its own transform is unchanged.
    const bool dirty = _transformUpdated || parentTransformUpdated;
    if (dirty) {
        const tmMat4& transform = getNodeToParentTransform();
        // For a purely 2-D affine transform, the cheaper affine product gives the same result.
        if (tmMat4IsAffine2D(&transform)) {
            tmMat4MultiplyAffine(&_modelViewTransform, &parentTransform, &transform);
        } else {
            tmMat4Multiply(&_modelViewTransform, &parentTransform, &transform);
        }
    }
    // The flag is cleared even when nothing was recomputed, so the next visit recomputes only
    // after another change.
    _transformUpdated = false;

    // The matrix stack is pushed around the draw, and popped after the children, for code that
    // reads the global model-view matrix.
    tmGLPushAndLoadMatrix(&_modelViewTransform);

    if (_children.empty()) {
        draw(renderer, _modelViewTransform, dirty);
    } else {
        drawWithChildren(renderer, dirty);
    }

    // Zero resets the arrival number, so any number handed out later sorts after this node among
    // its siblings.
    _orderOfArrival = 0;
    tmGLPopMatrix();
}

// Out of line, so that the visit of a node without children stays small.
void Node::drawWithChildren(Renderer* renderer, bool dirty) {
    // The split below relies on the sorted order, with every negative local Z order at the front
    // of the list.
    sortAllChildren();
    size_t index = 0;
    for (; index < _children.size(); ++index) {
        Node* child = _children.at(index);
        // The loop stops at the first child whose local Z order is 0 or more. The second loop goes
        // on from the same index, so each child is visited exactly once.
        if (child->_localZOrder >= 0) {
            break;
        }
        child->visit(renderer, _modelViewTransform, dirty);
    }
    draw(renderer, _modelViewTransform, dirty);
    for (; index < _children.size(); ++index) {
        _children.at(index)->visit(renderer, _modelViewTransform, dirty);
    }
}

void Node::visit() {
    tmMat4 parentTransform;
    // The current top of the model-view stack serves as the parent transform. Passing true makes
    // the whole subtree recompose.
    tmGLGetMatrix(TM_GL_MODELVIEW, &parentTransform);
    visit(Director::getInstance()->getRenderer(), parentTransform, true);
}

Scene* Node::getScene() {
    // The call walks up the parent chain. At a node with no parent the base answer is null, so
    // only an ancestor that overrides this method can return a scene.
    return _parent != nullptr ? _parent->getScene() : nullptr;
}

Rect Node::getBoundingBox() {
    // The rectangle runs from the origin to the content size in node space. It is mapped through
    // the node-to-parent transform, so rotation or skew enlarge it to the box that encloses the
    // result.
    const Rect content(0.0f, 0.0f, _contentSize.width, _contentSize.height);
    return rectApplyAffineTransform(content, getNodeToParentAffineTransform());
}

// Services

void Node::setScheduler(Scheduler* scheduler) {
    if (scheduler == _scheduler) {
        return;
    }
    // The old scheduler unschedules this node before the switch, so the node is never scheduled in
    // both.
    _scheduler->unscheduleAllForTarget(this);
    // The new scheduler is retained before the old one is released, just as in the other service
    // setters.
    scheduler->retain();
    _scheduler->release();
    _scheduler = scheduler;
}

void Node::setActionManager(ActionManager* actionManager) {
    if (actionManager == _actionManager) {
        return;
    }
    _actionManager->removeAllActionsFromTarget(this);
    actionManager->retain();
    _actionManager->release();
    _actionManager = actionManager;
}

Action* Node::runAction(Action* action) {
    // The action is added paused when the node is not running. onEnter's resume then starts it.
    _actionManager->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    _actionManager->removeAllActionsFromTarget(this);
}

void Node::setEventDispatcher(EventDispatcher* dispatcher) {
    if (dispatcher == _eventDispatcher) {
        return;
    }
    _eventDispatcher->removeEventListenersForTarget(this);
    dispatcher->retain();
    _eventDispatcher->release();
    _eventDispatcher = dispatcher;
}

void Node::update(float delta) {
    // The container exists only after the first addComponent, so a node without components skips
    // it.
    if (_componentContainer && !_componentContainer->isEmpty()) {
        _componentContainer->visit(delta);
    }
}

void Node::updateTransform() {
    for (size_t index = 0; index < _children.size(); ++index) {
        _children.at(index)->updateTransform();
    }
}

void Node::scheduleUpdate() {
    // Priority 0, and paused while the node is outside the running scene.
    _scheduler->scheduleUpdate<Node>(this, 0, !_running);
}

void Node::unscheduleUpdate() {
    _scheduler->unscheduleUpdate(this);
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    // Repeats forever with no initial delay. An interval of 0 fires on every scheduler tick.
    _scheduler->schedule(selector, this, interval, kRepeatForever, 0.0f, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // Zero repeats and the given delay make the timer fire once.
    _scheduler->schedule(selector, this, 0.0f, 0, delay, !_running);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    if (selector == nullptr) {
        return;
    }
    _scheduler->unschedule(selector, this);
}

void Node::unscheduleAll() {
    _scheduler->unscheduleAllForTarget(this);
}

// Transforms

const tmMat4& Node::getNodeToParentTransform() {
    // A clean cache is returned by reference. Callers must copy it if they will change the node
    // while still holding the result.
    if (!_transformDirty) {
        return _transform;
    }
    // Any rotation or skew that is not zero (of either sign), tested on the
    // bits: cheaper than six float comparisons.
    const uint32_t turnedOrSkewed = floatBits(_rotationZ_X) | floatBits(_rotationZ_Y) |
                                    floatBits(_rotationX) | floatBits(_rotationY) | floatBits(_skewX) |
                                    floatBits(_skewY);
    // The shift drops the sign bit, so -0.0f counts as zero while any other value, NaN included,
    // takes the full path.
    if ((turnedOrSkewed << 1) != 0 || _useAdditionalTransform) {
        computeTransform();
    } else {
        computeUnturnedTransform();
    }
    // Only the forward cache is cleared here. The inverse keeps its own flag and is rebuilt in
    // getParentToNodeTransform.
    _transformDirty = false;
    return _transform;
}

// What computeTransform gives for a node that is only moved and scaled, but
// for the sign of a zero: its rotation terms are 1 and 0 and multiply out.
void Node::computeUnturnedTransform() {
    float x = _position.x;
    float y = _position.y;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }
    // The offset is the anchor scaled and negated. For example, a position of (10, 20), an anchor
    // of (5, 5) and a scale of 2 give a translation of (0, 10). With the anchor ignored for
    // position, the result is (5, 15).
    if (!_anchorPointInPoints.equals(Vec2::ZERO)) {
        x += -_anchorPointInPoints.x * _scaleX;
        y += -_anchorPointInPoints.y * _scaleY;
    }
    float* m = _transform.mat;
    m[0] = _scaleX;
    m[1] = 0.0f;
    m[2] = 0.0f;
    m[3] = 0.0f;
    m[4] = 0.0f;
    m[5] = _scaleY;
    m[6] = 0.0f;
    m[7] = 0.0f;
    m[8] = 0.0f;
    m[9] = 0.0f;
    m[10] = _scaleZ;
    m[11] = 0.0f;
    m[12] = x;
    m[13] = y;
    m[14] = _positionZ;
    m[15] = 1.0f;
}

void Node::computeTransform() {
    float x = _position.x;
    float y = _position.y;
    const float z = _positionZ;
    if (_ignoreAnchorPointForPosition) {
        x += _anchorPointInPoints.x;
        y += _anchorPointInPoints.y;
    }

    float cx = 1.0f;
    float sx = 0.0f;
    float cy = 1.0f;
    float sy = 0.0f;
    if (_rotationZ_X != 0.0f || _rotationZ_Y != 0.0f) {
        cx = std::cos(_rotationZ_X * kRadiansPerDegree);
        // The sine of the negated angle makes positive degrees turn clockwise. At 90 degrees, cx
        // is about 0 and sx is -1, so the x axis maps to (0, -1) times the scale.
        sx = std::sin(-_rotationZ_X * kRadiansPerDegree);
        // A plain rotation turns both axes alike.
        if (_rotationZ_Y == _rotationZ_X) {
            cy = cx;
            sy = sx;
        } else {
            cy = std::cos(_rotationZ_Y * kRadiansPerDegree);
            sy = std::sin(-_rotationZ_Y * kRadiansPerDegree);
        }
    }

    const bool needsSkewMatrix = _skewX != 0.0f || _skewY != 0.0f;
    const bool hasAnchorOffset = !_anchorPointInPoints.equals(Vec2::ZERO);
    const float ax = _anchorPointInPoints.x;
    const float ay = _anchorPointInPoints.y;

    // Without a skew the anchor folds into the translation directly.
    if (!needsSkewMatrix && hasAnchorOffset) {
        // This is the rotated and scaled image of the negated anchor point. It is the same offset
        // that the skew branch below computes from the finished matrix.
        x += cy * -ax * _scaleX + -sx * -ay * _scaleY;
        y += sy * -ax * _scaleX + cx * -ay * _scaleY;
    }

    // Columns: the images of the x, y and z axes, then the translation.
    tmMat4Identity(&_transform);
    float* m = _transform.mat;
    m[0] = cy * _scaleX;
    m[1] = sy * _scaleX;
    m[4] = -sx * _scaleY;
    m[5] = cx * _scaleY;
    m[10] = _scaleZ;
    m[12] = x;
    m[13] = y;
    m[14] = z;

    // The y and then x rotations are multiplied in on the right, so they act on a point before the
    // 2-D rotation and scale.
    if (_rotationY != 0.0f) {
        tmMat4 rotation;
        tmMat4RotationY(&rotation, _rotationY * kRadiansPerDegree);
        tmMat4Multiply(&_transform, &_transform, &rotation);
    }
    if (_rotationX != 0.0f) {
        tmMat4 rotation;
        tmMat4RotationX(&rotation, _rotationX * kRadiansPerDegree);
        tmMat4Multiply(&_transform, &_transform, &rotation);
    }

    if (needsSkewMatrix) {
        tmMat4 skewMatrix;
        tmMat4Identity(&skewMatrix);
        // The tangent of each skew angle goes into the off-diagonal of the x and y axes. A skew of
        // 45 degrees puts a 1 there.
        skewMatrix.mat[1] = std::tan(_skewY * kRadiansPerDegree);
        skewMatrix.mat[4] = std::tan(_skewX * kRadiansPerDegree);
        // The skew matrix is 2-D affine whatever the transform is.
        tmMat4MultiplyAffine(&_transform, &_transform, &skewMatrix);
        // With a skew the anchor offset goes through the skewed axes.
        if (hasAnchorOffset) {
            // The offset uses the final axis columns, which already include rotation, scale and
            // skew. That is why it is added after the skew product.
            m[12] += m[0] * -ax + m[4] * -ay;
            m[13] += m[1] * -ax + m[5] * -ay;
        }
    }

    if (_useAdditionalTransform) {
        // The additional transform is multiplied in on the right last, so it acts on points first.
        tmMat4Multiply(&_transform, &_transform, &_additionalTransform);
    }
}

AffineTransform Node::getNodeToParentAffineTransform() {
    return affineTransformFromMat4(getNodeToParentTransform());
}

void Node::setNodeToParentTransform(const tmMat4& transform) {
    _transform = transform;
    // The transform is marked clean, so this matrix holds until a setter marks the node stale and
    // the matrix is rebuilt from the node's properties.
    _transformDirty = false;
    _transformUpdated = true;
    _inverseDirty = true;
}

const tmMat4& Node::getParentToNodeTransform() {
    // The transform is brought up to date first: inverting a stale cache would
    // answer for where the node was, not where it is.
    const tmMat4& transform = getNodeToParentTransform();
    if (_inverseDirty) {
        invertOrNaN(&_inverse, transform);
        _inverseDirty = false;
    }
    return _inverse;
}

AffineTransform Node::getParentToNodeAffineTransform() {
    return affineTransformFromMat4(getParentToNodeTransform());
}

tmMat4 Node::getNodeToWorldTransform() {
    tmMat4 transform = getNodeToParentTransform();
    // Each ancestor's transform is multiplied in on the left. The result maps node space through
    // every parent up to the root.
    for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        tmMat4Multiply(&transform, &ancestor->getNodeToParentTransform(), &transform);
    }
    return transform;
}

AffineTransform Node::getNodeToWorldAffineTransform() {
    AffineTransform transform = getNodeToParentAffineTransform();
    for (Node* ancestor = _parent; ancestor != nullptr; ancestor = ancestor->_parent) {
        // The affine version folds in each ancestor in the same order as the matrix version.
        transform = affineTransformConcat(transform, ancestor->getNodeToParentAffineTransform());
    }
    return transform;
}

tmMat4 Node::getWorldToNodeTransform() {
    tmMat4 inverse;
    // The world inverse is not cached. Each call recomputes the whole chain of ancestors and
    // inverts it.
    invertOrNaN(&inverse, getNodeToWorldTransform());
    return inverse;
}

AffineTransform Node::getWorldToNodeAffineTransform() {
    return affineTransformInvert(getNodeToWorldAffineTransform());
}

void Node::setAdditionalTransform(const tmMat4* additionalTransform) {
    if (additionalTransform != nullptr) {
        _additionalTransform = *additionalTransform;
        _useAdditionalTransform = true;
    } else {
        _useAdditionalTransform = false;
    }
    setDirtyTriple();
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) {
    const tmMat4 transform = getNodeToWorldTransform();
    // The point is taken at z 0 in node space. Any z the transform produces is dropped.
    tmVec3 point{nodePoint.x, nodePoint.y, 0.0f};
    tmVec3Transform(&point, &point, &transform);
    return Vec2(point.x, point.y);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) {
    const tmMat4 transform = getWorldToNodeTransform();
    tmVec3 point{worldPoint.x, worldPoint.y, 0.0f};
    tmVec3Transform(&point, &point, &transform);
    return Vec2(point.x, point.y);
}

// Components

bool Node::addComponent(Component* component) {
    if (!_componentContainer) {
        // The container is created lazily on the first addition and is owned by this node until
        // the destructor resets it.
        _componentContainer = std::make_unique<ComponentContainer>(this);
    }
    // The container decides what happens with a duplicate or null component, and the result
    // reports that.
    return _componentContainer->add(component);
}

bool Node::removeComponent(const std::string& name) {
    return _componentContainer ? _componentContainer->remove(name) : false;
}

void Node::removeAllComponents() {
    if (_componentContainer) {
        _componentContainer->removeAll();
    }
}

// Opacity and colour

void Node::setOpacity(uint8_t opacity) {
    // The displayed value is set here and then recomputed from the parent by updateCascadeOpacity.
    _displayedOpacity = _realOpacity = opacity;
    updateCascadeOpacity();
}

void Node::updateCascadeOpacity() {
    uint8_t parentOpacity = kFullOpacity;
    // A parent that does not cascade contributes full opacity, so the node shows only its own
    // value.
    if (_parent != nullptr && _parent->isCascadeOpacityEnabled()) {
        parentOpacity = _parent->getDisplayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaleChannel(parentOpacity, _realOpacity);
    updateColor();
    // The new displayed value reaches the children only while cascading is on. Each child scales
    // it by its own real opacity.
    if (_cascadeOpacityEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool cascadeOpacityEnabled) {
    if (cascadeOpacityEnabled == _cascadeOpacityEnabled) {
        return;
    }
    _cascadeOpacityEnabled = cascadeOpacityEnabled;
    if (cascadeOpacityEnabled) {
        updateCascadeOpacity();
    } else {
        disableCascadeOpacity();
    }
}

void Node::disableCascadeOpacity() {
    // The node's own displayed value drops the parent's share, and each child is recomputed
    // against full opacity.
    _displayedOpacity = _realOpacity;
    for (Node* child : _children) {
        child->updateDisplayedOpacity(kFullOpacity);
    }
}

void Node::setColor(const Color3B& color) {
    _displayedColor = _realColor = color;
    updateCascadeColor();
}

void Node::updateCascadeColor() {
    // White is the neutral parent colour: each channel at 255 leaves the node's own colour
    // unchanged.
    Color3B parentColor = Color3B::WHITE;
    if (_parent != nullptr && _parent->isCascadeColorEnabled()) {
        parentColor = _parent->getDisplayedColor();
    }
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled separately. For example, a parent red of 255 and an own red of 128
    // give a displayed red of 128.
    _displayedColor.r = scaleChannel(parentColor.r, _realColor.r);
    _displayedColor.g = scaleChannel(parentColor.g, _realColor.g);
    _displayedColor.b = scaleChannel(parentColor.b, _realColor.b);
    updateColor();
    if (_cascadeColorEnabled) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool cascadeColorEnabled) {
    if (cascadeColorEnabled == _cascadeColorEnabled) {
        return;
    }
    _cascadeColorEnabled = cascadeColorEnabled;
    if (cascadeColorEnabled) {
        updateCascadeColor();
    } else {
        disableCascadeColor();
    }
}

void Node::disableCascadeColor() {
    for (Node* child : _children) {
        // Each child recomputes against white and so shows its own colour, while this node keeps
        // its displayed colour.
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

}  // namespace tessera
