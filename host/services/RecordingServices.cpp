/*
 * Test fakes that append one line per call to a journal held by reference, so a test can read back
 * the order of calls across services; the ad network fake then answers through its callbacks. The
 * journal must outlive the returned Services.
 */
#include "host/services/RecordingServices.h"

namespace host {

// The call is journaled before either callback runs, so whatever the callback records comes after
// it.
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

void RecordingAnalyticsClient::setTrackUncaughtExceptions(bool track) {
    _journal.push_back(std::string("analytics.setTrackUncaughtExceptions ") + (track ? "true" : "false"));
}

// The interval is cut to whole seconds: 2.9 is recorded as "analytics.setDispatchInterval 2".
void RecordingAnalyticsClient::setDispatchInterval(double seconds) {
    _journal.push_back("analytics.setDispatchInterval " + std::to_string(static_cast<int>(seconds)));
}

void RecordingAnalyticsClient::setLogLevel(int level) {
    _journal.push_back("analytics.setLogLevel " + std::to_string(level));
}

void RecordingAnalyticsClient::createTracker(const std::string& trackingId) {
    _journal.push_back("analytics.createTracker " + trackingId);
}

void RecordingCrashReporter::start(const std::string& key) {
    _journal.push_back("crashReporter.start " + key);
}

// Only these three members are set; log, adWall and the desktop members stay null.
Services recordingServices(std::vector<std::string>& journal) {
    Services services;
    services.adNetwork = std::make_unique<RecordingAdNetworkClient>(journal);
    services.analytics = std::make_unique<RecordingAnalyticsClient>(journal);
    services.crashReporter = std::make_unique<RecordingCrashReporter>(journal);
    return services;
}

}  // namespace host
