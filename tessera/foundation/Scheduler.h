#pragma once

#include <atomic>
#include <climits>
#include <functional>
#include <mutex>
#include <vector>

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/TimerTargetSelector.h"

namespace tessera {

// Priority of the action manager's update: before every other callback.
constexpr int kSchedulerPrioritySystem = INT_MIN;

// Runs, once a frame: the per-frame callbacks in three bands (priority below
// zero, zero, above zero), then the timers target by target, then the
// functions other threads queued for the main thread. A removal during the
// walk takes effect at once; only the freeing waits for the walk to end.
class Scheduler : public Ref {
public:
    using UpdateCallback = std::function<void(float)>;

    Scheduler();
    ~Scheduler() override;

    float getTimeScale() const { return _timeScale; }
    void setTimeScale(float timeScale) { _timeScale = timeScale; }

    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);

    template <class T>
    void scheduleUpdate(T* target, int priority, bool paused) {
        schedulePerFrame([target](float dt) { target->update(dt); }, target, priority, paused);
    }
    void schedulePerFrame(const UpdateCallback& callback, void* target, int priority, bool paused);

    void unschedule(SEL_SCHEDULE selector, Ref* target);
    void unscheduleUpdate(void* target);
    void unscheduleAllForTarget(void* target);
    void unscheduleAll();
    void unscheduleAllFromPriority(int minPriority);

    void pauseTarget(void* target);
    void resumeTarget(void* target);

    // The one operation that may be called from any thread.
    void performFunctionInMainThread(const std::function<void()>& function);

    void update(float dt);

    struct UpdateEntry;
    struct UpdateHashElement;
    struct TimerElement;

private:
    void removeHashElement(TimerElement* element);
    void removeUpdateFromHash(UpdateEntry* entry);
    void walkPerFrameCallbacks(float dt);
    void walkTimers(float dt);
    void purgeMarkedUpdates();
    void performQueuedFunctions();

    float _timeScale = 1.0f;
    UpdateEntry* _updatesNegList = nullptr;
    UpdateEntry* _updates0List = nullptr;
    UpdateEntry* _updatesPosList = nullptr;
    UpdateHashElement* _hashForUpdates = nullptr;
    TimerElement* _hashForTimers = nullptr;
    TimerElement* _currentTarget = nullptr;
    bool _currentTargetSalvaged = false;
    bool _updateHashLocked = false;

    std::vector<std::function<void()>> _functionsToPerform;
    // Lets the main thread see whether anything is queued without the lock.
    std::atomic<bool> _hasFunctionsToPerform{false};
    std::mutex _performMutex;
};

}  // namespace tessera
