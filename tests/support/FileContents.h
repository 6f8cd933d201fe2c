#pragma once

#include <string>

namespace testing_support {

// The file's bytes, or the empty string when it cannot be read.
std::string fileContents(const std::string& path);

}  // namespace testing_support
