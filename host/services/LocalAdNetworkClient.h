#pragma once

#include <string>

#include "host/services/AdNetworkClient.h"

namespace host {

// Appends each event to a JSON-lines log and answers at once: success, and
// no page to open. An event that cannot be written is answered with an error.
class LocalAdNetworkClient : public AdNetworkClient {
public:
    explicit LocalAdNetworkClient(std::string logPath);

    void sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) override;
    void sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) override;

private:
    bool record(const char* event, std::string* error);

    std::string _logPath;
};

}  // namespace host
