#include "host/services/LocalAdNetworkClient.h"

#include "host/log/JsonLine.h"
#include "host/services/ServiceTime.h"

namespace host {

LocalAdNetworkClient::LocalAdNetworkClient(std::string logPath) : _logPath(std::move(logPath)) {}

void LocalAdNetworkClient::sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) {
    std::string error;
    if (record("launch", &error)) {
        onSuccess(false, "");
    } else {
        onError(error);
    }
}

void LocalAdNetworkClient::sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) {
    std::string error;
    if (record("resume", &error)) {
        onSuccess();
    } else {
        onError(error);
    }
}

bool LocalAdNetworkClient::record(const char* event, std::string* error) {
    return appendLine(_logPath, JsonLine().add("time", serviceTime()).add("event", event).str(), error);
}

}  // namespace host
