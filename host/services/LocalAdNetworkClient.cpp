/*
 * Serves the ad network interface on this machine: each event becomes a JSON line appended to one
 * log file, and record answers the caller before returning, with success or the write error. The
 * views it makes show nothing; their load calls the received callback at once, inside the call.
 */
#include "host/services/LocalAdNetworkClient.h"

#include "host/log/JsonLine.h"
#include "host/services/ServiceTime.h"

namespace host {

namespace {

class LocalAdIconListView : public AdIconListView, public std::enable_shared_from_this<LocalAdIconListView> {
public:
    explicit LocalAdIconListView(AdViewCallbacks callbacks) : _callbacks(std::move(callbacks)) {}

    void load() override {
        // Holds a reference while the callback runs, so an owner that drops its last pointer in
        // received does not destroy the view mid-call; shared_from_this needs the view owned by a
        // shared_ptr, which make_shared in the create methods gives.
        const auto keepAlive = shared_from_this();
        _callbacks.received();
    }
    void showInRootView(int positionCode) override { (void)positionCode; }
    void removeFromSuperview() override {}
    void setAlpha(float alpha) override { (void)alpha; }
    void setHidden(bool hidden) override { (void)hidden; }

private:
    AdViewCallbacks _callbacks;
};

class LocalAdPopupDialog : public AdPopupDialog, public std::enable_shared_from_this<LocalAdPopupDialog> {
public:
    explicit LocalAdPopupDialog(AdViewCallbacks callbacks) : _callbacks(std::move(callbacks)) {}

    void load() override {
        const auto keepAlive = shared_from_this();
        _callbacks.received();
    }
    void presentInRootView() override {}
    void removeFromSuperview() override {}

private:
    AdViewCallbacks _callbacks;
};

}  // namespace

LocalAdNetworkClient::LocalAdNetworkClient(std::string logPath) : _logPath(std::move(logPath)) {}

void LocalAdNetworkClient::sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) {
    // Adapts the launch reply to record's form, so success always means no page and an empty
    // address. Capturing onSuccess by reference holds because record answers before this returns.
    const SuccessReply withNoPage = [&onSuccess] { onSuccess(false, ""); };
    record(serviceEventLine("launch"), withNoPage, onError);
}

void LocalAdNetworkClient::sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) {
    record(serviceEventLine("resume"), onSuccess, onError);
}

void LocalAdNetworkClient::sendEvent(const std::string& eventId,
                                     const std::map<std::string, std::string>& payload,
                                     SuccessReply onSuccess, ErrorReply onError) {
    // The payload becomes a nested object with its keys sorted.
    record(serviceEventLine("custom").add("id", eventId).add("payload", textsObject(payload)), onSuccess,
           onError);
}

std::shared_ptr<AdIconListView> LocalAdNetworkClient::createIconListView(int frameId,
                                                                         AdViewCallbacks callbacks) {
    (void)frameId;
    // The frame identifier is not used: every view is alike.
    return std::make_shared<LocalAdIconListView>(std::move(callbacks));
}

std::shared_ptr<AdPopupDialog> LocalAdNetworkClient::createPopupDialog(int frameId,
                                                                       AdViewCallbacks callbacks) {
    (void)frameId;
    return std::make_shared<LocalAdPopupDialog>(std::move(callbacks));
}

void LocalAdNetworkClient::record(const JsonLine& line, const SuccessReply& onSuccess,
                                  const ErrorReply& onError) {
    std::string error;
    if (appendLine(_logPath, line.str(), &error)) {
        onSuccess();
    } else {
        onError(error);
    }
}

}  // namespace host
