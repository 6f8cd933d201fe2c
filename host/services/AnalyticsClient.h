#pragma once

#include <string>

namespace host {

// The analytics client: its set-up at launch, then the hits its default
// tracker sends.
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

    // The screen now in view.
    virtual void sendScreenView(const std::string& screenName) = 0;
    virtual void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) = 0;
};

}  // namespace host
