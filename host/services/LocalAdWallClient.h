#pragma once

#include <string>

#include "host/services/AdWallClient.h"

namespace host {

class ServiceLog;

// Appends each call to a JSON-lines log; its wall shows nothing.
class LocalAdWallClient : public AdWallClient {
public:
    LocalAdWallClient(std::string logPath, ServiceLog& log) : _logPath(std::move(logPath)), _log(log) {}

    void activate(const std::string& siteId, bool customAds, bool iconAds, bool popupAds) override;
    void startBackgroundTask() override;
    void showWall(const std::string& siteId) override;

private:
    void record(const std::string& line);

    std::string _logPath;
    ServiceLog& _log;
};

}  // namespace host
