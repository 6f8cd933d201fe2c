#pragma once

#include <string>

namespace testing_support {

// A resource folder in `folder`/resources: links to the built resources in
// `built`, but for the named file, which holds `contents` instead: a damaged
// picture. Returns the folder's path.
std::string resourcesDamaging(const std::string& built, const std::string& folder, const std::string& damaged,
                              const std::string& contents);

}  // namespace testing_support
