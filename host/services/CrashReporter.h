#pragma once

#include <string>

namespace host {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;

    // From now on a crash leaves a report.
    virtual void start(const std::string& key) = 0;
};

}  // namespace host
