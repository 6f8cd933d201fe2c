#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tessera/foundation/AffineTransform.h"
#include "tessera/foundation/Color3B.h"
#include "tessera/foundation/Rect.h"
#include "tessera/foundation/Ref.h"
#include "tessera/foundation/RefVector.h"
#include "tessera/foundation/Size.h"
#include "tessera/foundation/TimerTargetSelector.h"
#include "tessera/foundation/Vec2.h"
#include "tessera/foundation/tmMat4.h"
#include "tessera/foundation/tmVec3.h"

namespace tessera {

class Action;
class ActionManager;
class Component;
class ComponentContainer;
class EventDispatcher;
class GLProgram;
class Renderer;
class Scene;
class Scheduler;

// Base of everything in the scene graph: a 2-D transform, an ordered list of
// retained children, colour and opacity that may cascade to the children, and
// the node's timers.
//
// Children are drawn in order of local Z order, then of arrival; those with a
// negative local Z order are drawn before the node itself. Entering the running
// scene, children enter before their parent resumes; leaving it, the parent
// pauses before its children leave.
class Node : public Ref {
public:
    static Node* create();
    ~Node() override;

    virtual std::string description() const;

    virtual void setLocalZOrder(int localZOrder);
    // Stores the value only: no reordering, no notification.
    virtual void setLocalZOrderField(int localZOrder);
    virtual int getLocalZOrder() const { return _localZOrder; }
    virtual void setGlobalZOrder(float globalZOrder);
    virtual float getGlobalZOrder() const { return _globalZOrder; }

    virtual void setScaleX(float scaleX);
    virtual float getScaleX() const { return _scaleX; }
    virtual void setScaleY(float scaleY);
    virtual float getScaleY() const { return _scaleY; }
    virtual void setScaleZ(float scaleZ);
    virtual float getScaleZ() const { return _scaleZ; }
    // Sets scale X, Y and Z.
    virtual void setScale(float scale);
    // Scale X.
    virtual float getScale() const { return _scaleX; }
    // Sets scale X and Y; Z is unchanged.
    virtual void setScale(float scaleX, float scaleY);

    // Positions equal within the single-precision epsilon count as unchanged.
    virtual void setPosition(const Vec2& position);
    virtual const Vec2& getPosition() const { return _position; }
    virtual void setPosition(float x, float y);
    virtual void getPosition(float* x, float* y) const;
    virtual void setPositionX(float x);
    virtual float getPositionX() const { return _position.x; }
    virtual void setPositionY(float y);
    virtual float getPositionY() const { return _position.y; }
    // Sets position Z without touching the global Z order.
    virtual void setPosition3D(const tmVec3& position);
    virtual tmVec3 getPosition3D() const;
    // Also makes z the global Z order.
    virtual void setPositionZ(float positionZ);
    virtual float getPositionZ() const { return _positionZ; }

    virtual void setSkewX(float skewX);
    virtual float getSkewX() const { return _skewX; }
    virtual void setSkewY(float skewY);
    virtual float getSkewY() const { return _skewY; }

    // Normalised: (0, 0) is the lower-left corner, (1, 1) the upper-right one.
    virtual void setAnchorPoint(const Vec2& anchorPoint);
    virtual const Vec2& getAnchorPoint() const { return _anchorPoint; }
    virtual const Vec2& getAnchorPointInPoints() const { return _anchorPointInPoints; }

    virtual void setContentSize(const Size& contentSize);
    virtual const Size& getContentSize() const { return _contentSize; }

    // An invisible node and its whole subtree are skipped by the visit.
    virtual void setVisible(bool visible);
    virtual bool isVisible() const { return _visible; }

    // Degrees, clockwise: sets both rotation skews.
    virtual void setRotation(float rotation);
    virtual float getRotation() const { return _rotationZ_X; }
    // x and y rotate about those axes; z sets both rotation skews.
    virtual void setRotation3D(const tmVec3& rotation);
    virtual tmVec3 getRotation3D() const;
    virtual void setRotationSkewX(float rotationSkewX);
    virtual float getRotationSkewX() const { return _rotationZ_X; }
    virtual void setRotationSkewY(float rotationSkewY);
    virtual float getRotationSkewY() const { return _rotationZ_Y; }

    // When set, the position names where the lower-left corner goes instead
    // of the anchor.
    virtual void setIgnoreAnchorPointForPosition(bool ignore);
    virtual bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    // The child must not be null and must not have a parent; such a child is
    // refused with a log line.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual Node* getChildByTag(int tag) const;
    virtual RefVector<Node>& getChildren() { return _children; }
    virtual const RefVector<Node>& getChildren() const { return _children; }
    virtual size_t getChildrenCount() const { return _children.size(); }
    virtual void setParent(Node* parent);
    virtual Node* getParent() { return _parent; }
    virtual const Node* getParent() const { return _parent; }

    // With cleanup.
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup);
    virtual void removeChildByTag(int tag, bool cleanup);
    // With cleanup.
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    // Gives the child a fresh arrival number, so it sorts after its siblings
    // of the same local Z order.
    virtual void reorderChild(Node* child, int localZOrder);
    virtual void sortAllChildren();

    virtual int getTag() const { return _tag; }
    virtual void setTag(int tag) { _tag = tag; }
    // Not owned.
    virtual void* getUserData() { return _userData; }
    virtual const void* getUserData() const { return _userData; }
    virtual void setUserData(void* userData) { _userData = userData; }
    // Retained.
    virtual Ref* getUserObject() { return _userObject; }
    virtual const Ref* getUserObject() const { return _userObject; }
    virtual void setUserObject(Ref* userObject);
    // Retained; the program the node's draw uses.
    virtual GLProgram* getShaderProgram() { return _shaderProgram; }
    virtual const GLProgram* getShaderProgram() const { return _shaderProgram; }
    virtual void setShaderProgram(GLProgram* program);

    // Entering and leaving the running scene.
    virtual bool isRunning() const { return _running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops everything the node and its subtree have scheduled; what a removal
    // with cleanup adds to the exit.
    virtual void cleanup();

    // Queues the node's render commands; the base node draws nothing.
    virtual void draw(Renderer* renderer, const tmMat4& transform, bool transformUpdated);
    // With the director's renderer and this node's model-view transform.
    virtual void draw();
    // Draws the subtree depth first, after bringing the model-view transforms
    // of the nodes that moved, or whose ancestors moved, up to date.
    virtual void visit(Renderer* renderer, const tmMat4& parentTransform, bool parentTransformUpdated);
    // With the director's renderer and the top of the model-view matrix stack.
    virtual void visit();

    // The scene this node belongs to, or null.
    virtual Scene* getScene();

    // The content rectangle in the parent's space.
    virtual Rect getBoundingBox();

    // Setting another scheduler drops everything scheduled with the old one.
    virtual void setScheduler(Scheduler* scheduler);
    virtual Scheduler* getScheduler() { return _scheduler; }
    virtual const Scheduler* getScheduler() const { return _scheduler; }
    // Setting another dispatcher drops this node's listeners from the old one.
    virtual void setEventDispatcher(EventDispatcher* dispatcher);
    virtual EventDispatcher* getEventDispatcher() const { return _eventDispatcher; }

    // Setting another action manager drops the actions running in the old one.
    virtual void setActionManager(ActionManager* actionManager);
    virtual ActionManager* getActionManager() { return _actionManager; }
    virtual const ActionManager* getActionManager() const { return _actionManager; }

    // Called every frame once scheduleUpdate has run.
    virtual void update(float delta);
    virtual void updateTransform();

    virtual const tmMat4& getNodeToParentTransform();
    virtual AffineTransform getNodeToParentAffineTransform();
    virtual void setNodeToParentTransform(const tmMat4& transform);
    virtual const tmMat4& getParentToNodeTransform();
    virtual AffineTransform getParentToNodeAffineTransform();
    virtual tmMat4 getNodeToWorldTransform();
    virtual AffineTransform getNodeToWorldAffineTransform();
    virtual tmMat4 getWorldToNodeTransform();
    virtual AffineTransform getWorldToNodeAffineTransform();

    virtual bool addComponent(Component* component);
    virtual bool removeComponent(const std::string& name);
    virtual void removeAllComponents();

    virtual uint8_t getOpacity() const { return _realOpacity; }
    virtual uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    virtual void setOpacity(uint8_t opacity);
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual bool isCascadeOpacityEnabled() const { return _cascadeOpacityEnabled; }
    virtual void setCascadeOpacityEnabled(bool cascadeOpacityEnabled);

    virtual const Color3B& getColor() const { return _realColor; }
    virtual const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setColor(const Color3B& color);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    virtual bool isCascadeColorEnabled() const { return _cascadeColorEnabled; }
    virtual void setCascadeColorEnabled(bool cascadeColorEnabled);

    // Only drawables that premultiply their colours take the flag.
    virtual void setOpacityModifyRGB(bool value) { (void)value; }
    virtual bool isOpacityModifyRGB() const { return false; }

    virtual bool init();

    virtual void updateCascadeOpacity();
    virtual void disableCascadeOpacity();
    virtual void updateCascadeColor();
    virtual void disableCascadeColor();
    // Pushes the displayed colour and opacity into a drawable's vertices.
    virtual void updateColor() {}

    // Timers and the per-frame update registered while the node is outside
    // the running scene wait, paused, until it enters.
    void scheduleUpdate();
    void unscheduleUpdate();
    void schedule(SEL_SCHEDULE selector);
    void schedule(SEL_SCHEDULE selector, float interval);
    void scheduleOnce(SEL_SCHEDULE selector, float delay);
    void unschedule(SEL_SCHEDULE selector);
    // Timers and the per-frame update.
    void unscheduleAll();

    // Starts the action at once; on a node outside the running scene it first
    // steps once the node has entered.
    Action* runAction(Action* action);
    // Removes the node's actions without stopping them.
    void stopAllActions();

    void pause();
    void resume();

    // A transform applied before all of the node's own; null turns it off.
    void setAdditionalTransform(const tmMat4* additionalTransform);

    Vec2 convertToWorldSpace(const Vec2& nodePoint);
    Vec2 convertToNodeSpace(const Vec2& worldPoint);

protected:
    Node();

    float _rotationX = 0.0f;
    float _rotationY = 0.0f;
    float _rotationZ_X = 0.0f;
    float _rotationZ_Y = 0.0f;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    float _scaleZ = 1.0f;
    Vec2 _position;
    float _positionZ = 0.0f;
    float _skewX = 0.0f;
    float _skewY = 0.0f;
    Vec2 _anchorPointInPoints;
    Vec2 _anchorPoint;
    Size _contentSize;
    tmMat4 _modelViewTransform;
    tmMat4 _transform;
    bool _transformDirty = true;
    tmMat4 _inverse;
    bool _inverseDirty = true;
    tmMat4 _additionalTransform;
    bool _useAdditionalTransform = false;
    bool _transformUpdated = true;
    int _localZOrder = 0;
    float _globalZOrder = 0.0f;
    RefVector<Node> _children;
    Node* _parent = nullptr;
    int _tag = -1;
    void* _userData = nullptr;
    Ref* _userObject = nullptr;
    GLProgram* _shaderProgram = nullptr;
    int _orderOfArrival = 0;
    Scheduler* _scheduler;
    ActionManager* _actionManager;
    EventDispatcher* _eventDispatcher;
    bool _running = false;
    bool _visible = true;
    bool _ignoreAnchorPointForPosition = false;
    bool _reorderChildDirty = false;
    bool _isTransitionFinished = false;
    std::unique_ptr<ComponentContainer> _componentContainer;
    uint8_t _displayedOpacity = 255;
    uint8_t _realOpacity = 255;
    Color3B _displayedColor = Color3B::WHITE;
    Color3B _realColor = Color3B::WHITE;
    bool _cascadeColorEnabled = false;
    bool _cascadeOpacityEnabled = false;

private:
    // Into the cached transform.
    void computeTransform();
    void computeUnturnedTransform();
    // The children with a negative local Z order, this node, then the others.
    void drawWithChildren(Renderer* renderer, bool dirty);
    void setDirtyTriple();
    void detachChild(Node* child, bool doCleanup);
    template <class Call>
    void forEachChildAsAtStart(Call call);
};

}  // namespace tessera
