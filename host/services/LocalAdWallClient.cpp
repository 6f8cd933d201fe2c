/*
 * Records each ad wall call as a JSON line in its log file. There is no reply, so a failed write
 * is only reported through the service log with an "ad wall" prefix.
 */
#include "host/services/LocalAdWallClient.h"

#include "host/log/JsonLine.h"
#include "host/services/ServiceLog.h"
#include "host/services/ServiceTime.h"

namespace host {

void LocalAdWallClient::activate(const std::string& siteId, bool customAds, bool iconAds, bool popupAds) {
    // The three flags are written as JSON true or false.
    record(serviceEventLine("activate")
               .add("site_id", siteId)
               .add("custom", customAds)
               .add("icon", iconAds)
               .add("popup", popupAds)
               .str());
}

void LocalAdWallClient::startBackgroundTask() {
    record(serviceEventLine("background_task").str());
}

void LocalAdWallClient::showWall(const std::string& siteId) {
    record(serviceEventLine("show_wall").add("site_id", siteId).str());
}

void LocalAdWallClient::record(const std::string& line) {
    std::string error;
    if (!appendLine(_logPath, line, &error)) {
        _log.print("ad wall: %s", error.c_str());
    }
}

}  // namespace host
