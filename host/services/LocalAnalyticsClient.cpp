/*
 * Writes analytics hits as JSON lines to a log file and can install a terminate handler that
 * records an uncaught exception before the program ends. The handler reads a path in static
 * storage, copied from the client on each call to setTrackUncaughtExceptions, so the last client
 * to call picks where it writes.
 */
#include "host/services/LocalAnalyticsClient.h"

#include <exception>

#include "host/log/JsonLine.h"
#include "host/services/ServiceLog.h"
#include "host/services/ServiceTime.h"

namespace host {

namespace {

// The handler outlives any one client, so it keeps its own copy of the path.
std::string& uncaughtExceptionLogPath() {
    static std::string path;
    return path;
}

constexpr int kVerboseLogLevel = 4;

std::terminate_handler previousTerminateHandler = nullptr;

void recordUncaughtException() {
    std::string description = "unknown";
    if (std::exception_ptr current = std::current_exception()) {
        try {
            // Rethrowing is the only way to reach what(); a thrown value not derived from
            // std::exception, or terminate with no exception in flight, leaves "unknown".
            std::rethrow_exception(current);
        } catch (const std::exception& exception) {
            description = exception.what();
        } catch (...) {
        }
    }
    std::string error;
    appendLine(uncaughtExceptionLogPath(),
               serviceEventLine("exception").add("description", description).str(), &error);
    // The handler in place before still gets its turn; abort follows in case it returns.
    if (previousTerminateHandler != nullptr) {
        previousTerminateHandler();
    }
    std::abort();
}

}  // namespace

void LocalAnalyticsClient::setTrackUncaughtExceptions(bool track) {
    uncaughtExceptionLogPath() = _logPath;
    // Installing only when not already current keeps previousTerminateHandler from being set to
    // this handler itself, which would then call itself.
    if (track && std::get_terminate() != recordUncaughtException) {
        previousTerminateHandler = std::set_terminate(recordUncaughtException);
    } else if (!track && std::get_terminate() == recordUncaughtException) {
        std::set_terminate(previousTerminateHandler);
        previousTerminateHandler = nullptr;
    }
}

void LocalAnalyticsClient::createTracker(const std::string& trackingId) {
    record(serviceEventLine("tracker").add("tracking_id", trackingId).str());
}

void LocalAnalyticsClient::sendScreenView(const std::string& screenName) {
    record(serviceEventLine("screen_view").add("screen_name", screenName).str());
}

void LocalAnalyticsClient::sendEvent(const std::string& category, const std::string& action,
                                     const std::string& label, int value) {
    record(serviceEventLine("event")
               .add("category", category)
               .add("action", action)
               .add("label", label)
               .add("value", value)
               .str());
}

void LocalAnalyticsClient::record(const std::string& line) {
    // At level 4 and above each hit is echoed to the service log before it is written.
    if (_logLevel >= kVerboseLogLevel) {
        _log.print("analytics: %s", line.c_str());
    }
    std::string error;
    if (!appendLine(_logPath, line, &error)) {
        _log.print("analytics: %s", error.c_str());
    }
}

}  // namespace host
