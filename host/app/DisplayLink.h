#pragma once

#include <cstdint>
#include <functional>

namespace host {

class RunLoop;

// Calls its callback on the run loop every `frameInterval` refreshes, that
// is 60/n times a second, until invalidated. Made by RunLoop::addDisplayLink.
class DisplayLink {
public:
    using Callback = std::function<void()>;

    DisplayLink(Callback callback, int frameInterval, int64_t addedAtRefresh);
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Intervals below 1 are taken as 1.
    void setFrameInterval(int frameInterval);
    int frameInterval() const { return _frameInterval; }

    // No call after this one, even from the refresh being run.
    void invalidate() { _valid = false; }
    bool isValid() const { return _valid; }

private:
    friend class RunLoop;
    void fireIfDue(int64_t refresh);

    Callback _callback;
    int _frameInterval = 1;
    int64_t _nextRefresh = 0;
    bool _valid = true;
};

}  // namespace host
