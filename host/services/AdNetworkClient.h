#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "host/services/AdView.h"

namespace host {

// The ad network: its event reporter (launch, resume and custom events, each
// answered once, on the main thread) and its advertisement views.
class AdNetworkClient {
public:
    // Success of a launch event: whether the network asks for a page to be
    // opened, and its address.
    using LaunchReply = std::function<void(bool openPage, const std::string& url)>;
    using SuccessReply = std::function<void()>;
    using ErrorReply = std::function<void(const std::string& error)>;

    virtual ~AdNetworkClient() = default;

    virtual void sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) = 0;
    virtual void sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) = 0;
    // An event of the application's own, with its payload.
    virtual void sendEvent(const std::string& eventId, const std::map<std::string, std::string>& payload,
                           SuccessReply onSuccess, ErrorReply onError) = 0;

    // The frame identifier tells the network which of the application's
    // advertisement places the view fills.
    virtual std::shared_ptr<AdIconListView> createIconListView(int frameId, AdViewCallbacks callbacks) = 0;
    virtual std::shared_ptr<AdPopupDialog> createPopupDialog(int frameId, AdViewCallbacks callbacks) = 0;
};

}  // namespace host
