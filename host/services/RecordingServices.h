#pragma once

#include <string>
#include <vector>

#include "host/services/AdNetworkClient.h"
#include "host/services/AnalyticsClient.h"
#include "host/services/CrashReporter.h"
#include "host/services/Services.h"

namespace host {

// Fakes of the outside services for tests: each call is written into a shared
// journal as "<service>.<call> <arguments>", and the ad network answers as
// told.
class RecordingAdNetworkClient : public AdNetworkClient {
public:
    explicit RecordingAdNetworkClient(std::vector<std::string>& journal) : _journal(journal) {}

    void sendLaunchEvent(LaunchReply onSuccess, ErrorReply onError) override;
    void sendResumeEvent(SuccessReply onSuccess, ErrorReply onError) override;

    // Empty: the events succeed; otherwise they fail with this text.
    std::string failure;
    // What a successful launch event asks for.
    bool launchOpensPage = false;
    std::string launchPage;

private:
    std::vector<std::string>& _journal;
};

class RecordingAnalyticsClient : public AnalyticsClient {
public:
    explicit RecordingAnalyticsClient(std::vector<std::string>& journal) : _journal(journal) {}

    void setTrackUncaughtExceptions(bool track) override;
    void setDispatchInterval(double seconds) override;
    void setLogLevel(int level) override;
    void createTracker(const std::string& trackingId) override;

private:
    std::vector<std::string>& _journal;
};

class RecordingCrashReporter : public CrashReporter {
public:
    explicit RecordingCrashReporter(std::vector<std::string>& journal) : _journal(journal) {}

    void start(const std::string& key) override;

private:
    std::vector<std::string>& _journal;
};

// All three fakes, writing into the one journal.
Services recordingServices(std::vector<std::string>& journal);

}  // namespace host
