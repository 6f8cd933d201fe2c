/*
 * Keeps two independent schedules keyed by target pointer: per-frame callbacks in three
 * priority-sorted doubly linked lists with a hash for lookup, and per-target arrays of timers in a
 * second hash. update walks the callbacks, then the timers, then frees callbacks marked for
 * deletion, then runs functions queued from other threads. Removals made while a walk runs are
 * deferred through shared state: _updateHashLocked turns callback removal into marking, while
 * _currentTarget and the salvaged flags keep the element and timer being stepped alive until their
 * step ends. Outside update, removals free at once.
 */
#include "tessera/foundation/Scheduler.h"

#include <uthash.h>
#include <utlist.h>

#include "tessera/foundation/teArray.h"

namespace tessera {

// One per-frame callback in one band's list; markedForDeletion makes the walk skip it until
// purgeMarkedUpdates frees it.
struct Scheduler::UpdateEntry {
    UpdateEntry* prev = nullptr;
    UpdateEntry* next = nullptr;
    UpdateCallback callback;
    void* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool markedForDeletion = false;
};

// Hash entry for a target's callback; list records which band's head the entry sits in, so removal
// can unlink it without knowing its priority.
struct Scheduler::UpdateHashElement {
    UpdateEntry** list = nullptr;
    UpdateEntry* entry = nullptr;
    void* target = nullptr;
    UT_hash_handle hh;
};

// All timers of one target; timerIndex and currentTimer record the walk's position in timers, so
// removals made during the walk can adjust it.
struct Scheduler::TimerElement {
    teArray* timers = nullptr;
    void* target = nullptr;
    int timerIndex = 0;
    Timer* currentTimer = nullptr;
    bool currentTimerSalvaged = false;
    bool paused = false;
    UT_hash_handle hh;
};

namespace {

constexpr int kTimerArrayCapacity = 10;
constexpr size_t kFunctionQueueReserve = 30;

TimerTargetSelector* timerAt(teArray* timers, int index) {
    return static_cast<TimerTargetSelector*>(timers->items[index]);
}

// Inserts before the first entry of strictly greater priority, so equal
// priorities run in the order they were registered.
void insertByPriority(Scheduler::UpdateEntry** list, Scheduler::UpdateEntry* entry) {
    // Example: with priorities -5, -2, -2 in the list, a new -2 passes both -2 entries and is
    // appended, while a new -3 goes in before the first -2.
    for (Scheduler::UpdateEntry* element = *list; element != nullptr; element = element->next) {
        if (entry->priority < element->priority) {
            if (element == *list) {
                DL_PREPEND(*list, entry);
            } else {
                // Splices in by hand before element, which has a predecessor here because it is
                // not the head.
                entry->next = element;
                entry->prev = element->prev;
                element->prev->next = entry;
                element->prev = entry;
            }
            return;
        }
    }
    // Reached when no entry has a strictly greater priority, including on an empty list.
    DL_APPEND(*list, entry);
}

}  // namespace

Scheduler::Scheduler() { _functionsToPerform.reserve(kFunctionQueueReserve); }

Scheduler::~Scheduler() { unscheduleAll(); }

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused) {
    void* key = target;
    TimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &key, element);
    if (element == nullptr) {
        element = new TimerElement();
        element->target = key;
        HASH_ADD_PTR(_hashForTimers, target, element);
        // Only a new element takes the paused state; an existing one keeps its own.
        element->paused = paused;
    }

    if (element->timers == nullptr) {
        element->timers = teArrayNew(kTimerArrayCapacity);
    } else {
        // A selector already scheduled for this target only gets the new interval; the repeat,
        // delay and paused arguments are ignored.
        for (int index = 0; index < element->timers->count; ++index) {
            TimerTargetSelector* timer = timerAt(element->timers, index);
            if (timer->getSelector() == selector) {
                timer->setInterval(interval);
                return;
            }
        }
        teArrayEnsureExtraCapacity(element->timers, 1);
    }

    auto* timer = new TimerTargetSelector();
    timer->initWithSelector(this, selector, target, interval, repeat, delay);
    teArrayAppendObject(element->timers, timer);
    timer->release();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    // Null target or selector is a no-op.
    if (target == nullptr || selector == nullptr) {
        return;
    }
    void* key = target;
    TimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &key, element);
    if (element == nullptr) {
        return;
    }

    for (int index = 0; index < element->timers->count; ++index) {
        TimerTargetSelector* timer = timerAt(element->timers, index);
        if (timer->getSelector() != selector) {
            continue;
        }
        // The timer being stepped survives until its step ends.
        if (timer == element->currentTimer && !element->currentTimerSalvaged) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        teArrayRemoveObjectAtIndex(element->timers, index, true);
        // Keeps the walk from skipping the timer that moved into the freed slot.
        if (element->timerIndex >= index) {
            // Example: the walk stands at index 2 and index 1 is removed; the timer at 3 moves to
            // 2, and dropping timerIndex to 1 makes the loop's increment land on 2.
            element->timerIndex--;
        }
        // An emptied element is freed at once unless walkTimers is standing on it; then the flag
        // makes walkTimers free it after moving past it.
        if (element->timers->count == 0) {
            if (_currentTarget == element) {
                _currentTargetSalvaged = true;
            } else {
                removeHashElement(element);
            }
        }
        // schedule never adds a second timer for the same selector, so the first match is the only
        // one.
        return;
    }
}

// Deletes the element outright; the caller must not use it afterwards.
void Scheduler::removeHashElement(TimerElement* element) {
    teArrayFree(element->timers);
    HASH_DEL(_hashForTimers, element);
    delete element;
}

void Scheduler::schedulePerFrame(const UpdateCallback& callback, void* target, int priority, bool paused) {
    UpdateHashElement* hashElement = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, hashElement);
    if (hashElement != nullptr) {
        // Registering again only revives an entry marked for deletion.
        hashElement->entry->markedForDeletion = false;
        // The new callback, priority and paused state are discarded; the existing entry keeps its
        // own.
        return;
    }

    auto* entry = new UpdateEntry();
    entry->callback = callback;
    entry->target = target;
    entry->priority = priority;
    entry->paused = paused;

    // Bands by sign; the zero band needs no sorting since its entries share one priority, so
    // appending keeps registration order.
    UpdateEntry** list = &_updates0List;
    if (priority < 0) {
        list = &_updatesNegList;
    } else if (priority > 0) {
        list = &_updatesPosList;
    }
    if (priority == 0) {
        DL_APPEND(*list, entry);
    } else {
        insertByPriority(list, entry);
    }

    hashElement = new UpdateHashElement();
    hashElement->list = list;
    hashElement->entry = entry;
    hashElement->target = target;
    HASH_ADD_PTR(_hashForUpdates, target, hashElement);
}

// Unlinks and frees both the list entry and its hash element, found through the entry's target.
void Scheduler::removeUpdateFromHash(UpdateEntry* entry) {
    UpdateHashElement* element = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &entry->target, element);
    if (element == nullptr) {
        return;
    }
    DL_DELETE(*element->list, element->entry);
    delete element->entry;
    HASH_DEL(_hashForUpdates, element);
    delete element;
}

void Scheduler::unscheduleUpdate(void* target) {
    if (target == nullptr) {
        return;
    }
    UpdateHashElement* element = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, element);
    if (element == nullptr) {
        return;
    }
    // During update an entry may be the walk's current or saved next node, so it is only marked;
    // walkPerFrameCallbacks skips it and purgeMarkedUpdates frees it after the walk.
    if (_updateHashLocked) {
        element->entry->markedForDeletion = true;
    } else {
        removeUpdateFromHash(element->entry);
    }
}

void Scheduler::unscheduleAllForTarget(void* target) {
    if (target == nullptr) {
        return;
    }
    TimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element != nullptr) {
        // Retains the timer being stepped, if the array still holds it, so clearing the array does
        // not free it mid-step.
        if (element->currentTimer != nullptr && !element->currentTimerSalvaged &&
            teArrayContainsObject(element->timers, element->currentTimer)) {
            element->currentTimer->retain();
            element->currentTimerSalvaged = true;
        }
        teArrayRemoveAllObjects(element->timers);
        if (_currentTarget == element) {
            _currentTargetSalvaged = true;
        } else {
            removeHashElement(element);
        }
    }
    // The target's per-frame callback is removed too.
    unscheduleUpdate(target);
}

void Scheduler::unscheduleAll() { unscheduleAllFromPriority(kSchedulerPrioritySystem); }

void Scheduler::unscheduleAllFromPriority(int minPriority) {
    // Timers have no priority and are all removed whatever minPriority is; next is read first
    // because unscheduleAllForTarget may delete element.
    for (TimerElement* element = _hashForTimers; element != nullptr;) {
        auto* next = static_cast<TimerElement*>(element->hh.next);
        unscheduleAllForTarget(element->target);
        element = next;
    }

    UpdateEntry* entry = nullptr;
    UpdateEntry* following = nullptr;
    // Example: minPriority 1 skips the negative and zero bands and removes only positive entries
    // of priority 1 or more; kSchedulerPrioritySystem removes everything.
    if (minPriority < 0) {
        DL_FOREACH_SAFE(_updatesNegList, entry, following) {
            if (entry->priority >= minPriority) {
                unscheduleUpdate(entry->target);
            }
        }
    }
    if (minPriority <= 0) {
        DL_FOREACH_SAFE(_updates0List, entry, following) { unscheduleUpdate(entry->target); }
    }
    DL_FOREACH_SAFE(_updatesPosList, entry, following) {
        if (entry->priority >= minPriority) {
            unscheduleUpdate(entry->target);
        }
    }
}

// Reaches both the timers and the per-frame callback; a target with neither is unaffected, and a
// later schedule takes its own paused argument.
void Scheduler::pauseTarget(void* target) {
    TimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element != nullptr) {
        element->paused = true;
    }
    UpdateHashElement* updateElement = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, updateElement);
    if (updateElement != nullptr) {
        updateElement->entry->paused = true;
    }
}

void Scheduler::resumeTarget(void* target) {
    TimerElement* element = nullptr;
    HASH_FIND_PTR(_hashForTimers, &target, element);
    if (element != nullptr) {
        element->paused = false;
    }
    UpdateHashElement* updateElement = nullptr;
    HASH_FIND_PTR(_hashForUpdates, &target, updateElement);
    if (updateElement != nullptr) {
        updateElement->entry->paused = false;
    }
}

void Scheduler::performFunctionInMainThread(const std::function<void()>& function) {
    std::lock_guard<std::mutex> lock(_performMutex);
    _functionsToPerform.push_back(function);
    // The release store pairs with the acquire load in performQueuedFunctions, which reads the
    // flag without the lock.
    _hasFunctionsToPerform.store(true, std::memory_order_release);
}

void Scheduler::update(float dt) {
    _updateHashLocked = true;
    // Example: timeScale 0.5 turns a 0.016 s frame into 0.008 s for every callback and timer.
    if (_timeScale != 1.0f) {
        dt *= _timeScale;
    }
    walkPerFrameCallbacks(dt);
    walkTimers(dt);
    purgeMarkedUpdates();
    _updateHashLocked = false;
    // With no current target, timer removals after the walk, including those from queued
    // functions, free emptied elements at once.
    _currentTarget = nullptr;
    // Runs after the lock is lifted, so any scheduling the functions do takes effect immediately.
    performQueuedFunctions();
}

void Scheduler::walkPerFrameCallbacks(float dt) {
    // Each band's head is read when its walk starts, so an entry added to a
    // later band during an earlier one is reached.
    for (UpdateEntry** head : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        UpdateEntry* entry = nullptr;
        UpdateEntry* following = nullptr;
        // A callback that unschedules the saved following entry only marks it, so the saved
        // pointer stays valid.
        DL_FOREACH_SAFE(*head, entry, following) {
            if (!entry->paused && !entry->markedForDeletion) {
                entry->callback(dt);
            }
        }
    }
}

void Scheduler::walkTimers(float dt) {
    for (TimerElement* element = _hashForTimers; element != nullptr;) {
        _currentTarget = element;
        // Cleared per element so only removals during this element's step defer its freeing.
        _currentTargetSalvaged = false;
        if (!element->paused) {
            // The count is read afresh: timers may come and go during the walk.
            for (element->timerIndex = 0; element->timerIndex < element->timers->count; ++element->timerIndex) {
                element->currentTimer = timerAt(element->timers, element->timerIndex);
                element->currentTimerSalvaged = false;
                element->currentTimer->update(dt);
                // Balances the retain taken when this timer was removed during its own step; this
                // may free it.
                if (element->currentTimerSalvaged) {
                    element->currentTimer->release();
                }
                element->currentTimer = nullptr;
            }
        }
        // Advances before any freeing so the walk never reads a deleted element.
        element = static_cast<TimerElement*>(element->hh.next);
        // The count is checked again because a timer scheduled for the target after it emptied
        // keeps the element alive.
        if (_currentTargetSalvaged && _currentTarget->timers->count == 0) {
            removeHashElement(_currentTarget);
        }
    }
}

void Scheduler::purgeMarkedUpdates() {
    for (UpdateEntry** head : {&_updatesNegList, &_updates0List, &_updatesPosList}) {
        UpdateEntry* entry = nullptr;
        UpdateEntry* following = nullptr;
        DL_FOREACH_SAFE(*head, entry, following) {
            if (entry->markedForDeletion) {
                removeUpdateFromHash(entry);
            }
        }
    }
}

void Scheduler::performQueuedFunctions() {
    // Lock-free check; a function queued just after this read waits for the next frame.
    if (!_hasFunctionsToPerform.load(std::memory_order_acquire)) {
        return;
    }
    std::vector<std::function<void()>> functions;
    {
        std::lock_guard<std::mutex> lock(_performMutex);
        // Swapping under the lock and running outside it lets a function queue another without
        // deadlock; those run next frame. The swap leaves the queue with no capacity, hence the
        // new reserve.
        functions.swap(_functionsToPerform);
        _functionsToPerform.reserve(kFunctionQueueReserve);
        _hasFunctionsToPerform.store(false, std::memory_order_relaxed);
    }
    for (const auto& function : functions) {
        function();
    }
}

}  // namespace tessera
