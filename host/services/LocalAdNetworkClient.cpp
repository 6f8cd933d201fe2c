#include "host/services/LocalAdNetworkClient.h"

#include "host/log/JsonLine.h"
#include "host/services/ServiceTime.h"

namespace host {

namespace {

class LocalAdIconListView : public AdIconListView, public std::enable_shared_from_this<LocalAdIconListView> {
public:
    explicit LocalAdIconListView(AdViewCallbacks callbacks) : _callbacks(std::move(callbacks)) {}

    void load() override {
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
    std::string error;
    if (record(serviceEventLine("launch").str(), &error)) {
        onSuccess(false, "");
    } else {
        onError(error);
    }
}

void LocalAdNetworkClient::sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) {
    std::string error;
    if (record(serviceEventLine("resume").str(), &error)) {
        onSuccess();
    } else {
        onError(error);
    }
}

void LocalAdNetworkClient::sendEvent(const std::string& eventId,
                                     const std::map<std::string, std::string>& payload,
                                     SuccessReply onSuccess, ErrorReply onError) {
    std::string error;
    if (record(serviceEventLine("custom").add("id", eventId).add("payload", textsObject(payload)).str(),
               &error)) {
        onSuccess();
    } else {
        onError(error);
    }
}

std::shared_ptr<AdIconListView> LocalAdNetworkClient::createIconListView(int frameId,
                                                                         AdViewCallbacks callbacks) {
    (void)frameId;
    return std::make_shared<LocalAdIconListView>(std::move(callbacks));
}

std::shared_ptr<AdPopupDialog> LocalAdNetworkClient::createPopupDialog(int frameId,
                                                                       AdViewCallbacks callbacks) {
    (void)frameId;
    return std::make_shared<LocalAdPopupDialog>(std::move(callbacks));
}

bool LocalAdNetworkClient::record(const std::string& line, std::string* error) {
    return appendLine(_logPath, line, error);
}

}  // namespace host
