#include "host/storage/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/log/Log.h"
#include "host/storage/Folders.h"
#include "host/storage/WriteAll.h"

namespace host {

namespace {

// The rename itself lives in the folder's entry list, which needs its own
// flush to survive a power cut.
void flushFolder(const std::string& folder) {
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

bool failWrite(const std::string& path, const char* step, int errorNumber) {
    log("cannot write %s: %s: %s", path.c_str(), step, std::strerror(errorNumber));
    return false;
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents) {
    size_t slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == path.size() - 1) {
        log("cannot write \"%s\": not the absolute path of a file", path.c_str());
        return false;
    }
    std::string folder = slash == 0 ? "/" : path.substr(0, slash);
    if (!makeFolders(folder)) {
        return false;
    }

    std::string temporaryPath = path + ".XXXXXX";
    int descriptor = mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return failWrite(path, "cannot make a temporary file", errno);
    }
    const char* failedStep = nullptr;
    if (!writeAll(descriptor, contents.data(), contents.size())) {
        failedStep = "cannot write the temporary file";
    } else if (fsync(descriptor) != 0) {
        failedStep = "cannot flush the temporary file";
    }
    int errorNumber = errno;
    if (close(descriptor) != 0 && failedStep == nullptr) {
        failedStep = "cannot close the temporary file";
        errorNumber = errno;
    }
    if (failedStep == nullptr && std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        failedStep = "cannot rename the temporary file";
        errorNumber = errno;
    }
    if (failedStep != nullptr) {
        unlink(temporaryPath.c_str());
        return failWrite(path, failedStep, errorNumber);
    }
    flushFolder(folder);
    return true;
}

}  // namespace host
