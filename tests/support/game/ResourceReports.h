#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The lines of a run's output that report a resource it could not find.
std::vector<std::string> missingResourceReports(const std::string& output);

}  // namespace testing_support
