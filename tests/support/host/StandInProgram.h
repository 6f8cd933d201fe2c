#pragma once

#include <string>
#include <vector>

namespace testing_support {

// A program of the test's own in place of a desktop one (the opener, the
// handler registry, the notifier): a shell script in the folder that notes
// the arguments of every call in a record file next to it, prints `output`
// and ends with `status`.
class StandInProgram {
public:
    StandInProgram(const std::string& folder, const std::string& name, const std::string& output = "",
                   int status = 0);

    const std::string& path() const { return _path; }
    // The arguments of each call so far, without the program's name.
    std::vector<std::vector<std::string>> calls() const;
    // Waits, a few seconds at most, until the program has been called `count` times.
    bool waitForCalls(size_t count) const;

private:
    std::string _path;
    std::string _record;
};

}  // namespace testing_support
