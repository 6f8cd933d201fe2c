#pragma once

#include <string>
#include <vector>

namespace testing_support {

// The lines of a recording fake's journal that start with the prefix, in order.
std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix);

}  // namespace testing_support
