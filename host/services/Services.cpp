#include "host/services/Services.h"

#include "host/services/LocalAdNetworkClient.h"
#include "host/services/LocalAnalyticsClient.h"
#include "host/services/LocalCrashReporter.h"

namespace host {

Services Services::local(const std::string& folder) {
    Services services;
    services.adNetwork = std::make_unique<LocalAdNetworkClient>(folder + "/ad-network.jsonl");
    services.analytics = std::make_unique<LocalAnalyticsClient>(folder + "/analytics.jsonl");
    services.crashReporter = std::make_unique<LocalCrashReporter>(folder + "/crash-report.txt");
    return services;
}

}  // namespace host
