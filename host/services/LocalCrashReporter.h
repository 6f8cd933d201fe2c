#pragma once

#include <string>

#include "host/services/CrashReporter.h"

namespace host {

// Once started, a crash signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT)
// writes a short report, the signal and a backtrace, to the report file, then
// lets the signal take its earlier course. Nothing is sent anywhere. The
// handler runs on a stack of its own, so that a stack overflow is reported
// too; it is the starting thread's (the main thread's).
class LocalCrashReporter : public CrashReporter {
public:
    explicit LocalCrashReporter(std::string reportPath);

    void start(const std::string& key) override;

private:
    std::string _reportPath;
};

}  // namespace host
