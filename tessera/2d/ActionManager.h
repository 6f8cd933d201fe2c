#pragma once

#include "tessera/foundation/Ref.h"

namespace tessera {

class Action;
class Node;

// Owns every running action: keeps each target's actions in a record, steps
// them once a frame and stops and releases each one when it is done.
//
// Actions may add and remove actions, their own included, while they are
// stepped: an action removed during its own step lives until the step
// returns, and a target's record emptied during its own walk lives until the
// walk ends.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Starts the action at once. `paused` counts only for a target that has no
    // actions yet; the action must not be running already.
    void addAction(Action* action, Node* target, bool paused);
    // Releases the target's actions without stopping them.
    void removeAllActionsFromTarget(Node* target);
    void removeAction(Action* action);
    // A target without actions is not remembered as paused.
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

    struct TargetRecord;

private:
    TargetRecord* findRecord(Node* target) const;
    bool isRunning(Action* action) const;
    void removeActionAtIndex(int index, TargetRecord* record);
    void deleteRecord(TargetRecord* record);

    TargetRecord* _targets = nullptr;
    TargetRecord* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
};

}  // namespace tessera
