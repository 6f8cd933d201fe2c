#include "support/game/ResourceReports.h"

#include <sstream>

namespace testing_support {

namespace {

// How the engine and the game report a resource they cannot find: the file
// utilities' lookup of every file read ("cannot load "x": no such file among
// the resources"), the texture cache and the audio engine ("no file named"),
// the image loader ("no file "x" among the resources"), a path that cannot be
// opened (the system's "No such file or directory") and the screens and
// characters that go without their pictures.
constexpr const char* kMissingResourceMarks[] = {"no such file", "No such file", "no file", "no picture",
                                                 "missing"};

}  // namespace

std::vector<std::string> missingResourceReports(const std::string& output) {
    std::vector<std::string> reports;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        for (const char* mark : kMissingResourceMarks) {
            if (line.find(mark) != std::string::npos) {
                reports.push_back(line);
                break;
            }
        }
    }
    return reports;
}

}  // namespace testing_support
