#pragma once

#include <string>

#include "host/services/AnalyticsClient.h"

namespace host {

class ServiceLog;

// Keeps the analytics on this machine: hits go as JSON lines to a log, written
// at once whatever the dispatch interval, and at the verbose log level to the
// service log too. Tracking uncaught exceptions records one before the
// program ends.
class LocalAnalyticsClient : public AnalyticsClient {
public:
    LocalAnalyticsClient(std::string logPath, ServiceLog& log) : _logPath(std::move(logPath)), _log(log) {}

    void setTrackUncaughtExceptions(bool track) override;
    void setDispatchInterval(double seconds) override { (void)seconds; }
    void setLogLevel(int level) override { _logLevel = level; }
    void createTracker(const std::string& trackingId) override;
    void sendScreenView(const std::string& screenName) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int value) override;

private:
    void record(const std::string& line);

    std::string _logPath;
    ServiceLog& _log;
    int _logLevel = 0;
};

}  // namespace host
