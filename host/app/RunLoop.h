#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/app/DisplayLink.h"
#include "host/app/RefreshClock.h"

namespace host {

// The main thread's loop, stepped one screen refresh at a time: the owner
// waits for a refresh, hands in the refresh's input, then runs the posted
// work, the display links and the observers, in that order.
class RunLoop {
public:
    using Task = std::function<void()>;

    explicit RunLoop(RefreshClock& clock);
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Any thread: runs the task on the main thread at the next refresh.
    void post(Task task);
    // Main thread: runs the task at the first refresh at least `seconds` from now.
    void postAfter(double seconds, Task task);

    // Main thread. The link's first call comes `frameInterval` refreshes from now.
    std::shared_ptr<DisplayLink> addDisplayLink(DisplayLink::Callback callback, int frameInterval);
    // The links not yet invalidated.
    size_t displayLinkCount() const;

    // Runs after every refresh's display links until removed; returns the
    // number to remove it by.
    int addObserver(Task observer);
    void removeObserver(int id);

    int64_t waitForRefresh();
    // The last refresh waited for; 0 before the first.
    int64_t currentRefresh() const { return _refresh; }
    void runTasks();
    void fireDisplayLinks();
    void notifyObservers();

private:
    RefreshClock& _clock;
    int64_t _refresh = 0;
    std::mutex _postedMutex;
    std::vector<Task> _posted;
    // By due time in microseconds on the refresh clock; equal times keep their order.
    std::multimap<int64_t, Task> _delayed;
    std::vector<std::shared_ptr<DisplayLink>> _displayLinks;
    std::vector<std::pair<int, Task>> _observers;
    int _nextObserverId = 1;
};

}  // namespace host
