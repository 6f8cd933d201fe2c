/*
 * Resolves audio paths: absolute ones pass through, and relative ones are looked up as host
 * resources.
 */
#include "tessera/audio/ios/TAUtilities.h"

#include "host/storage/Folders.h"

namespace TesseraAudio {

std::string TAUtilities::fullPathFromRelativePath(const std::string& path) {
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    // For "sfx/hit.wav" the directory is "sfx/" and the name is "hit.wav"; with no slash, the
    // directory is empty.
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    const std::string fileName = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string found = host::pathForResource(fileName, directory);
    return found.empty() ? path : found;
}

}  // namespace TesseraAudio
