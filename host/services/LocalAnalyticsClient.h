#pragma once

#include <string>

#include "host/services/AnalyticsClient.h"

namespace host {

// Keeps the analytics on this machine: hits go as JSON lines to a log, written
// at once whatever the dispatch interval, and at the verbose log level to the
// platform log too. Tracking uncaught exceptions records one before the
// program ends.
class LocalAnalyticsClient : public AnalyticsClient {
public:
    explicit LocalAnalyticsClient(std::string logPath);

    void setTrackUncaughtExceptions(bool track) override;
    void setDispatchInterval(double seconds) override { (void)seconds; }
    void setLogLevel(int level) override { _logLevel = level; }
    void createTracker(const std::string& trackingId) override;

private:
    void record(const std::string& line);

    std::string _logPath;
    int _logLevel = 0;
};

}  // namespace host
