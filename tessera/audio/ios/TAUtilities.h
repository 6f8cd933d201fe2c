#pragma once

#include <string>

namespace TesseraAudio {

class TAUtilities {
public:
    // An absolute path as it is; a relative one as the application bundle's
    // resource of that name, or as given when the bundle has none.
    static std::string fullPathFromRelativePath(const std::string& path);
};

}  // namespace TesseraAudio
