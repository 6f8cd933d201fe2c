/*
 * Implements the recording fakes. Each method appends one line to a journal held by reference,
 * then answers from public fields the test sets. The ad network client creates RecordingAdView
 * subclasses that write to the same journal and answer load through the callbacks given at
 * creation. recordingServices builds every fake over one journal, which must outlive the services
 * and any views they made.
 */
#include "support/host/RecordingServices.h"

#include "host/log/JsonLine.h"
#include "host/ui/UrlText.h"
#include "host/ui/WebShareSheet.h"

namespace testing_support {

namespace {

// Booleans are journalled as "true" or "false".
const char* text(bool value) {
    return value ? "true" : "false";
}

// Journals its calls under its name and keeps itself alive while answering.
template <typename View>
class RecordingAdView : public View, public std::enable_shared_from_this<RecordingAdView<View>> {
public:
    // The view keeps only a reference to the journal, and its own copy of the callbacks and the
    // answer.
    RecordingAdView(std::string name, std::vector<std::string>& journal, host::AdViewCallbacks callbacks,
                    std::string answer)
        : _name(std::move(name)),
          _journal(journal),
          _callbacks(std::move(callbacks)),
          _answer(std::move(answer)) {}

    // The load is journalled first, then answered synchronously inside load. keepAlive holds a
    // strong reference so that a callback dropping the engine's last pointer can't destroy the
    // view mid-call. This needs the view to be owned by a shared_ptr, as the create methods make
    // it. Any answer other than "received" or "failed", such as "", fires nothing.
    void load() override {
        note("load");
        const auto keepAlive = this->shared_from_this();
        if (_answer == "received") {
            _callbacks.received();
        } else if (_answer == "failed") {
            _callbacks.failed("no advertisement");
        }
    }
    void removeFromSuperview() override { note("removeFromSuperview"); }

protected:
    // For example "iconListView.load" or "popupDialog.presentInRootView".
    void note(const std::string& call) { _journal.push_back(_name + "." + call); }

private:
    std::string _name;
    std::vector<std::string>& _journal;
    host::AdViewCallbacks _callbacks;
    std::string _answer;
};

class RecordingIconListView : public RecordingAdView<host::AdIconListView> {
public:
    using RecordingAdView::RecordingAdView;

    void showInRootView(int positionCode) override { note("showInRootView " + std::to_string(positionCode)); }
    // The alpha is truncated to a whole number: 0.5 journals as "setAlpha 0" and 1.0 as "setAlpha
    // 1".
    void setAlpha(float alpha) override { note("setAlpha " + std::to_string(static_cast<int>(alpha))); }
    void setHidden(bool hidden) override { note(std::string("setHidden ") + text(hidden)); }
};

class RecordingPopupDialog : public RecordingAdView<host::AdPopupDialog> {
public:
    using RecordingAdView::RecordingAdView;

    void presentInRootView() override { note("presentInRootView"); }
};

}  // namespace

// The journal line is written before the reply, which runs synchronously, so anything the reply
// journals follows it.
void RecordingAdNetworkClient::sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) {
    _journal.push_back("adNetwork.sendLaunchEvent");
    if (failure.empty()) {
        onSuccess(launchOpensPage, launchPage);
    } else {
        onError(failure);
    }
}

void RecordingAdNetworkClient::sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) {
    _journal.push_back("adNetwork.sendResumeEvent");
    if (failure.empty()) {
        onSuccess();
    } else {
        onError(failure);
    }
}

void RecordingAdNetworkClient::sendEvent(const std::string& eventId,
                                         const std::map<std::string, std::string>& payload,
                                         SuccessReply onSuccess, ErrorReply onError) {
    // The payload is a std::map, so it is passed on in key order.
    _journal.push_back("adNetwork.sendEvent " + eventId + " " + host::textsObject(payload).str());
    if (failure.empty()) {
        onSuccess();
    } else {
        onError(failure);
    }
}

std::shared_ptr<host::AdIconListView> RecordingAdNetworkClient::createIconListView(
    int frameId, host::AdViewCallbacks callbacks) {
    // The view copies viewAnswer now, so changing the field later affects only views made
    // afterwards.
    _journal.push_back("adNetwork.createIconListView " + std::to_string(frameId));
    return std::make_shared<RecordingIconListView>("iconListView", _journal, std::move(callbacks),
                                                   viewAnswer);
}

std::shared_ptr<host::AdPopupDialog> RecordingAdNetworkClient::createPopupDialog(
    int frameId, host::AdViewCallbacks callbacks) {
    _journal.push_back("adNetwork.createPopupDialog " + std::to_string(frameId));
    // The copy is taken before the callbacks are moved into the view below; reversed, it would
    // copy a moved-from object.
    popupCallbacks = callbacks;
    return std::make_shared<RecordingPopupDialog>("popupDialog", _journal, std::move(callbacks), viewAnswer);
}

void RecordingAdWallClient::activate(const std::string& siteId, bool customAds, bool iconAds, bool popupAds) {
    // For example "adWall.activate site true false true".
    _journal.push_back("adWall.activate " + siteId + " " + text(customAds) + " " + text(iconAds) + " " +
                       text(popupAds));
}

void RecordingAdWallClient::startBackgroundTask() {
    _journal.push_back("adWall.startBackgroundTask");
}

void RecordingAdWallClient::showWall(const std::string& siteId) {
    _journal.push_back("adWall.showWall " + siteId);
}

void RecordingAnalyticsClient::setTrackUncaughtExceptions(bool track) {
    _journal.push_back(std::string("analytics.setTrackUncaughtExceptions ") + text(track));
}

void RecordingAnalyticsClient::setDispatchInterval(double seconds) {
    // The seconds are truncated, so 2.5 journals as "2".
    _journal.push_back("analytics.setDispatchInterval " + std::to_string(static_cast<int>(seconds)));
}

void RecordingAnalyticsClient::setLogLevel(int level) {
    _journal.push_back("analytics.setLogLevel " + std::to_string(level));
}

void RecordingAnalyticsClient::createTracker(const std::string& trackingId) {
    _journal.push_back("analytics.createTracker " + trackingId);
}

void RecordingAnalyticsClient::sendScreenView(const std::string& screenName) {
    _journal.push_back("analytics.sendScreenView " + screenName);
}

void RecordingAnalyticsClient::sendEvent(const std::string& category, const std::string& action,
                                         const std::string& label, int value) {
    _journal.push_back("analytics.sendEvent " + category + " " + action + " " + label + " " +
                       std::to_string(value));
}

void RecordingCrashReporter::start(const std::string& key) {
    _journal.push_back("crashReporter.start " + key);
}

void RecordingServiceLog::write(const std::string& message) {
    _journal.push_back("log " + message);
}

// Journals nothing. It is true only when the address's scheme is in handledSchemes, which by
// default means http or https.
bool RecordingUrlOpener::canOpenURL(const std::string& url) {
    return handledSchemes.count(host::urlScheme(url)) != 0;
}

bool RecordingUrlOpener::openURL(const std::string& url) {
    _journal.push_back("urlOpener.openURL " + url);
    // Always reports success without opening anything.
    return true;
}

void RecordingNotifications::schedule(const host::LocalNotification& notification) {
    _journal.push_back("notifications.schedule " + notification.alertBody);
    // pending keeps a copy of each notification until cancelAll clears it.
    pending.push_back(notification);
}

void RecordingNotifications::cancelAll() {
    _journal.push_back("notifications.cancelAll");
    pending.clear();
}

void RecordingNotifications::setBadgeNumber(int number) {
    _journal.push_back("notifications.setBadgeNumber " + std::to_string(number));
    // badgeNumber() returns this value.
    _badgeNumber = number;
}

host::Services recordingServices(std::vector<std::string>& journal) {
    host::Services services;
    services.log = std::make_unique<RecordingServiceLog>(journal);
    services.adNetwork = std::make_unique<RecordingAdNetworkClient>(journal);
    services.adWall = std::make_unique<RecordingAdWallClient>(journal);
    services.analytics = std::make_unique<RecordingAnalyticsClient>(journal);
    services.crashReporter = std::make_unique<RecordingCrashReporter>(journal);
    services.urlOpener = std::make_unique<RecordingUrlOpener>(journal);
    // This line is built over the recording opener, so it must come after urlOpener is set.
    services.shareSheet = std::make_unique<host::WebShareSheet>(*services.urlOpener);
    services.notifications = std::make_unique<RecordingNotifications>(journal);
    return services;
}

}  // namespace testing_support
