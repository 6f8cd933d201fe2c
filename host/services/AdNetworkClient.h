#pragma once

#include <functional>
#include <string>

namespace host {

// The ad network's event reporter: launch and resume events, each answered
// once, on the main thread.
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
};

}  // namespace host
