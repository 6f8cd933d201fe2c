#pragma once

#include <string>

namespace host {

// The analytics client's set-up at launch.
class AnalyticsClient {
public:
    virtual ~AnalyticsClient() = default;

    // Uncaught exceptions are reported as events.
    virtual void setTrackUncaughtExceptions(bool track) = 0;
    virtual void setDispatchInterval(double seconds) = 0;
    // 0 (none) to 4 (verbose).
    virtual void setLogLevel(int level) = 0;
    // Makes the tracker with this identifier the default one.
    virtual void createTracker(const std::string& trackingId) = 0;
};

}  // namespace host
