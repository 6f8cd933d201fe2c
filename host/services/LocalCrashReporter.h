#pragma once

#include <string>

#include "host/services/CrashReporter.h"

namespace host {

// Once started, a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// writes a short report, the signal and a backtrace, to the report file, then
// lets the signal take its earlier course. Nothing is sent anywhere.
class LocalCrashReporter : public CrashReporter {
public:
    explicit LocalCrashReporter(std::string reportPath);

    void start(const std::string& key) override;

private:
    std::string _reportPath;
};

}  // namespace host
