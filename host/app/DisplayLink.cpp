/*
 * Fires a callback every frameInterval refreshes, counting from the refresh at which the link was
 * added.
 */
#include "host/app/DisplayLink.h"

#include <algorithm>
#include <utility>

namespace host {

DisplayLink::DisplayLink(Callback callback, int frameInterval, int64_t addedAtRefresh)
    : _callback(std::move(callback)) {
    setFrameInterval(frameInterval);
    _nextRefresh = addedAtRefresh + _frameInterval;
}

void DisplayLink::setFrameInterval(int frameInterval) {
    _frameInterval = std::max(1, frameInterval);
}

void DisplayLink::fireIfDue(int64_t refresh) {
    if (!_valid || refresh < _nextRefresh) {
        return;
    }
    // Counted from this refresh: a link due at 12 but run at 15 with interval 2 next fires at 17,
    // with no catching up.
    _nextRefresh = refresh + _frameInterval;
    _callback();
}

}  // namespace host
