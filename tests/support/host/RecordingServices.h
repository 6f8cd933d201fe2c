#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/services/AdNetworkClient.h"
#include "host/services/AdWallClient.h"
#include "host/services/AnalyticsClient.h"
#include "host/services/CrashReporter.h"
#include "host/services/ServiceLog.h"
#include "host/services/Services.h"
#include "host/ui/LocalNotifications.h"
#include "host/ui/UrlOpener.h"

namespace testing_support {

// Fakes of the outside services and desktop facilities for tests: each call
// is written into a shared journal as "<service>.<call> <arguments>", and
// each answers as told.
class RecordingAdNetworkClient : public host::AdNetworkClient {
public:
    explicit RecordingAdNetworkClient(std::vector<std::string>& journal) : _journal(journal) {}

    void sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) override;
    void sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) override;
    // Journals the payload as {"key":"value",...}.
    void sendEvent(const std::string& eventId, const std::map<std::string, std::string>& payload,
                   SuccessReply onSuccess, ErrorReply onError) override;
    std::shared_ptr<host::AdIconListView> createIconListView(int frameId,
                                                             host::AdViewCallbacks callbacks) override;
    std::shared_ptr<host::AdPopupDialog> createPopupDialog(int frameId,
                                                           host::AdViewCallbacks callbacks) override;

    // Empty: the events succeed; otherwise they fail with this text.
    std::string failure;
    // What a successful launch event asks for.
    bool launchOpensPage = false;
    std::string launchPage;
    // How the views answer a load: "received", "failed" or "" for not at all.
    std::string viewAnswer = "received";
    // The callbacks of the popup dialog made last, for answering it later.
    host::AdViewCallbacks popupCallbacks;

private:
    std::vector<std::string>& _journal;
};

class RecordingAdWallClient : public host::AdWallClient {
public:
    explicit RecordingAdWallClient(std::vector<std::string>& journal) : _journal(journal) {}

    void activate(const std::string& siteId, bool customAds, bool iconAds, bool popupAds) override;
    void startBackgroundTask() override;
    void showWall(const std::string& siteId) override;

private:
    std::vector<std::string>& _journal;
};

class RecordingAnalyticsClient : public host::AnalyticsClient {
public:
    explicit RecordingAnalyticsClient(std::vector<std::string>& journal) : _journal(journal) {}

    void setTrackUncaughtExceptions(bool track) override;
    void setDispatchInterval(double seconds) override;
    void setLogLevel(int level) override;
    void createTracker(const std::string& trackingId) override;
    void sendScreenView(const std::string& screenName) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int value) override;

private:
    std::vector<std::string>& _journal;
};

class RecordingCrashReporter : public host::CrashReporter {
public:
    explicit RecordingCrashReporter(std::vector<std::string>& journal) : _journal(journal) {}

    void start(const std::string& key) override;

private:
    std::vector<std::string>& _journal;
};

// "log <message>".
class RecordingServiceLog : public host::ServiceLog {
public:
    explicit RecordingServiceLog(std::vector<std::string>& journal) : _journal(journal) {}

    void write(const std::string& message) override;

private:
    std::vector<std::string>& _journal;
};

// Opens nothing: "urlOpener.openURL <url>". It can open the addresses whose
// scheme is in `handledSchemes`.
class RecordingUrlOpener : public host::UrlOpener {
public:
    explicit RecordingUrlOpener(std::vector<std::string>& journal) : _journal(journal) {}

    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;

    std::set<std::string> handledSchemes{"http", "https"};

private:
    std::vector<std::string>& _journal;
};

// Keeps the schedule and the badge, shows nothing.
class RecordingNotifications : public host::LocalNotifications {
public:
    explicit RecordingNotifications(std::vector<std::string>& journal) : _journal(journal) {}

    void schedule(const host::LocalNotification& notification) override;
    void cancelAll() override;
    int badgeNumber() const override { return _badgeNumber; }
    void setBadgeNumber(int number) override;
    void deliverDue(double now) override { (void)now; }

    std::vector<host::LocalNotification> pending;

private:
    std::vector<std::string>& _journal;
    int _badgeNumber = 0;
};

// All the fakes, writing into the one journal; the share sheet is the
// desktop's, over the recording opener.
host::Services recordingServices(std::vector<std::string>& journal);

}  // namespace testing_support
