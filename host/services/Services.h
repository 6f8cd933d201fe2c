#pragma once

#include <memory>
#include <string>

#include "host/services/AdNetworkClient.h"
#include "host/services/AnalyticsClient.h"
#include "host/services/CrashReporter.h"

namespace host {

// The outside services the program talks to, one interface each.
struct Services {
    std::unique_ptr<AdNetworkClient> adNetwork;
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<CrashReporter> crashReporter;

    // The local stand-ins, recording under the given folder: "ad-network.jsonl",
    // "analytics.jsonl" and "crash-report.txt".
    static Services local(const std::string& folder);
};

}  // namespace host
