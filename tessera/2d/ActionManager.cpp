#include "tessera/2d/ActionManager.h"

#include <uthash.h>

#include "tessera/2d/Action.h"
#include "tessera/2d/Node.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/teArray.h"

namespace tessera {

struct ActionManager::TargetRecord {
    teArray* actions = nullptr;
    // Retained; the key, hashed as a whole pointer.
    Node* target = nullptr;
    int actionIndex = 0;
    Action* currentAction = nullptr;
    bool currentActionSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

constexpr int kActionArrayCapacity = 4;

Action* actionAt(teArray* actions, int index) {
    return static_cast<Action*>(actions->items[index]);
}

}  // namespace

ActionManager::~ActionManager() {
    for (TargetRecord* record = _targets; record != nullptr;) {
        auto* next = static_cast<TargetRecord*>(record->hh.next);
        removeAllActionsFromTarget(record->target);
        record = next;
    }
}

ActionManager::TargetRecord* ActionManager::findRecord(Node* target) const {
    TargetRecord* record = nullptr;
    HASH_FIND_PTR(_targets, &target, record);
    return record;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (action == nullptr || target == nullptr) {
        log("ActionManager::addAction: refusing a null %s", action == nullptr ? "action" : "target");
        return;
    }
    // Added twice, an action would be stepped twice a frame and restarted
    // from its start state halfway through.
    if (isRunning(action)) {
        log("ActionManager::addAction: refusing an action that is already running (%s)",
            action->description().c_str());
        return;
    }
    TargetRecord* record = findRecord(target);
    if (record == nullptr) {
        record = new TargetRecord();
        record->paused = paused;
        target->retain();
        record->target = target;
        HASH_ADD_PTR(_targets, target, record);
    }

    if (record->actions == nullptr) {
        record->actions = teArrayNew(kActionArrayCapacity);
    }
    teArrayAppendObject(record->actions, action);

    action->startWithTarget(target);
}

// An action runs from its start until it is removed from its target's
// record; a stopped one has forgotten its target but not its start target.
bool ActionManager::isRunning(Action* action) const {
    TargetRecord* record = findRecord(action->getStartTarget());
    return record != nullptr && record->actions != nullptr && teArrayContainsObject(record->actions, action);
}

void ActionManager::removeActionAtIndex(int index, TargetRecord* record) {
    Action* action = actionAt(record->actions, index);
    if (action == record->currentAction && !record->currentActionSalvaged) {
        record->currentAction->retain();
        record->currentActionSalvaged = true;
    }

    teArrayRemoveObjectAtIndex(record->actions, index, true);

    // Keeps the walk from skipping the action that moved into the freed slot.
    if (record->actionIndex >= index) {
        record->actionIndex--;
    }

    if (record->actions->count == 0) {
        if (_currentTarget == record) {
            _currentTargetSalvaged = true;
        } else {
            deleteRecord(record);
        }
    }
}

void ActionManager::removeAction(Action* action) {
    if (action == nullptr) {
        return;
    }
    // The start target, because a stopped action has already forgotten its target.
    TargetRecord* record = findRecord(action->getStartTarget());
    if (record == nullptr) {
        return;
    }
    int index = teArrayGetIndexOfObject(record->actions, action);
    if (index != -1) {
        removeActionAtIndex(index, record);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (target == nullptr) {
        return;
    }
    TargetRecord* record = findRecord(target);
    if (record == nullptr) {
        return;
    }

    if (record->currentAction != nullptr && !record->currentActionSalvaged &&
        teArrayContainsObject(record->actions, record->currentAction)) {
        record->currentAction->retain();
        record->currentActionSalvaged = true;
    }

    teArrayRemoveAllObjects(record->actions);
    if (_currentTarget == record) {
        _currentTargetSalvaged = true;
    } else {
        deleteRecord(record);
    }
}

void ActionManager::deleteRecord(TargetRecord* record) {
    teArrayFree(record->actions);
    HASH_DEL(_targets, record);
    record->target->release();
    delete record;
}

void ActionManager::pauseTarget(Node* target) {
    if (TargetRecord* record = findRecord(target)) {
        record->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetRecord* record = findRecord(target)) {
        record->paused = false;
    }
}

void ActionManager::update(float dt) {
    for (TargetRecord* record = _targets; record != nullptr;) {
        _currentTarget = record;
        _currentTargetSalvaged = false;

        if (!record->paused) {
            // The count is read afresh: actions come and go during the walk,
            // and those appended to this record still step in this frame.
            for (record->actionIndex = 0; record->actionIndex < record->actions->count;
                 ++record->actionIndex) {
                record->currentAction = actionAt(record->actions, record->actionIndex);
                if (record->currentAction == nullptr) {
                    continue;
                }
                record->currentActionSalvaged = false;

                record->currentAction->step(dt);

                if (record->currentActionSalvaged) {
                    record->currentAction->release();
                } else if (record->currentAction->isDone()) {
                    record->currentAction->stop();
                    Action* finished = record->currentAction;
                    record->currentAction = nullptr;
                    removeAction(finished);
                }
                record->currentAction = nullptr;
            }
        }

        // Read only now: the walk may have deleted or added other records.
        record = static_cast<TargetRecord*>(record->hh.next);

        if (_currentTargetSalvaged && _currentTarget->actions->count == 0) {
            deleteRecord(_currentTarget);
        }
    }
    _currentTarget = nullptr;
}

}  // namespace tessera
