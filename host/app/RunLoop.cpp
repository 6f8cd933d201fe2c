/*
 * Holds the work done in each refresh. Tasks posted from any thread go into a list guarded by a
 * mutex, and delayed tasks are keyed by the clock's elapsed microseconds. Display links are fired
 * against the refresh number, and observers run once every refresh. The caller drives it with
 * waitForRefresh, runTasks, fireDisplayLinks and notifyObservers in that order, and waitForRefresh
 * sets the refresh number the links see.
 */
#include "host/app/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

namespace {
constexpr double kMicrosecondsPerSecond = 1000000.0;
}  // namespace

RunLoop::RunLoop(RefreshClock& clock) : _clock(clock) {}

void RunLoop::post(Task task) {
    std::lock_guard<std::mutex> lock(_postedMutex);
    _posted.push_back(std::move(task));
}

void RunLoop::postAfter(double seconds, Task task) {
    // A delay of zero or less counts as none; a positive one is rounded up to whole microseconds,
    // so 0.0000015 s becomes 2 µs and never fires early.
    const double delay = seconds > 0.0 ? std::ceil(seconds * kMicrosecondsPerSecond) : 0.0;
    _delayed.emplace(_clock.elapsedMicroseconds() + static_cast<int64_t>(delay), std::move(task));
}

std::shared_ptr<DisplayLink> RunLoop::addDisplayLink(DisplayLink::Callback callback, int frameInterval) {
    // The link is given the refresh current when it is added.
    auto link = std::make_shared<DisplayLink>(std::move(callback), frameInterval, _refresh);
    _displayLinks.push_back(link);
    return link;
}

size_t RunLoop::displayLinkCount() const {
    return static_cast<size_t>(std::count_if(_displayLinks.begin(), _displayLinks.end(),
                                             [](const auto& link) { return link->isValid(); }));
}

int RunLoop::addObserver(Task observer) {
    const int id = _nextObserverId++;
    _observers.emplace_back(id, std::move(observer));
    return id;
}

void RunLoop::removeObserver(int id) {
    _observers.erase(std::remove_if(_observers.begin(), _observers.end(),
                                    [id](const auto& entry) { return entry.first == id; }),
                     _observers.end());
}

int64_t RunLoop::waitForRefresh() {
    _refresh = _clock.waitForRefresh();
    return _refresh;
}

void RunLoop::runTasks() {
    std::vector<Task> posted;
    {
        std::lock_guard<std::mutex> lock(_postedMutex);
        // Swapped out under the lock and run outside it, so a task can post again without
        // deadlocking; such a task waits for the next runTasks.
        posted.swap(_posted);
    }
    for (Task& task : posted) {
        task();
    }
    // The time is read once, so a delayed task added by these tasks with a later due time waits
    // for a later call.
    const int64_t now = _clock.elapsedMicroseconds();
    while (!_delayed.empty() && _delayed.begin()->first <= now) {
        Task task = std::move(_delayed.begin()->second);
        // Erased before it runs, so a task that changes the delayed tasks leaves no stale entry to
        // run twice.
        _delayed.erase(_delayed.begin());
        task();
    }
}

void RunLoop::fireDisplayLinks() {
    // A callback may add or invalidate links; the copies keep each one alive
    // while it runs, and links added now wait for a later refresh.
    const std::vector<std::shared_ptr<DisplayLink>> links = _displayLinks;
    for (const auto& link : links) {
        link->fireIfDue(_refresh);
    }
    // Links invalidated during firing, or earlier, are dropped only after every link has been
    // offered the refresh.
    _displayLinks.erase(std::remove_if(_displayLinks.begin(), _displayLinks.end(),
                                       [](const auto& link) { return !link->isValid(); }),
                        _displayLinks.end());
}

void RunLoop::notifyObservers() {
    // Run from a copy, so an observer removed during this loop still runs this refresh, and one
    // added waits for the next.
    const std::vector<std::pair<int, Task>> observers = _observers;
    for (const auto& entry : observers) {
        entry.second();
    }
}

}  // namespace host
