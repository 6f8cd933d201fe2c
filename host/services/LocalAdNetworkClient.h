#pragma once

#include <string>

#include "host/services/AdNetworkClient.h"

namespace host {

class JsonLine;

// Appends each event to a JSON-lines log and answers at once: success, and
// no page to open. An event that cannot be written is answered with an error.
// Its advertisement views show nothing and report every load as received at
// once, so that nothing waits on them.
class LocalAdNetworkClient : public AdNetworkClient {
public:
    explicit LocalAdNetworkClient(std::string logPath);

    void sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) override;
    void sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) override;
    void sendEvent(const std::string& eventId, const std::map<std::string, std::string>& payload,
                   SuccessReply onSuccess, ErrorReply onError) override;
    std::shared_ptr<AdIconListView> createIconListView(int frameId, AdViewCallbacks callbacks) override;
    std::shared_ptr<AdPopupDialog> createPopupDialog(int frameId, AdViewCallbacks callbacks) override;

private:
    // Answers once: success when the line is written, else the error.
    void record(const JsonLine& line, const SuccessReply& onSuccess, const ErrorReply& onError);

    std::string _logPath;
};

}  // namespace host
