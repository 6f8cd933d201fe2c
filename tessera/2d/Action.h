#pragma once

#include <string>

#include "tessera/foundation/Clonable.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

class Node;

// Something that changes a node over time. The action manager starts an
// action on its target, steps it once a frame with the frame's delta and,
// once it reports itself done, stops and releases it. Actions are one-shot:
// a factory returns a new, unstarted, autoreleased action.
class Action : public Ref, public Clonable {
public:
    ~Action() override = default;

    virtual std::string description() const;

    // A new, unstarted, autoreleased action with the same parameters.
    Action* clone() const override = 0;
    // A new, autoreleased action that undoes this one.
    virtual Action* reverse() = 0;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    virtual void stop();
    // `dt` is the time in seconds since the last step.
    virtual void step(float dt);
    // `t` is the progress, from 0 to 1.
    virtual void update(float t);

    // Null once stopped.
    Node* getTarget() const { return _target; }
    // The node the action was last started on; kept after `stop`.
    Node* getStartTarget() const { return _startTarget; }

protected:
    Action() = default;

    template <class T>
    static T* autoreleased(T* action) {
        action->autorelease();
        return action;
    }

    Node* _startTarget = nullptr;
    // Not retained: the action manager retains the node while the action runs.
    Node* _target = nullptr;
    int _tag = -1;
};

}  // namespace tessera
