#include "host/storage/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/log/Log.h"
#include "host/storage/Folders.h"
#include "host/storage/WriteAll.h"

namespace host {

namespace {

// mkstemp's: the six characters it replaces with letters and digits.
constexpr const char* kTemporarySuffix = ".XXXXXX";
constexpr size_t kRandomCharacters = 6;

bool isLetterOrDigit(char character) {
    return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
           (character >= '0' && character <= '9');
}

bool isTemporaryNameOf(const std::string& name, const std::string& fileName) {
    const size_t dot = fileName.size();
    return name.size() == dot + 1 + kRandomCharacters && name.compare(0, dot, fileName) == 0 &&
           name[dot] == '.' &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot) + 1, name.end(), isLetterOrDigit);
}

bool isSameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Removes the entry if it is a regular file of ours whose lock no writer
// holds, and is still the file it named when it was opened. Where the lock
// cannot be had for any reason (the file system has no locks), the file
// stays.
void removeIfAbandoned(int folder, const char* name, const std::string& path) {
    struct stat entry {};
    if (fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(entry.st_mode) ||
        entry.st_uid != geteuid()) {
        return;
    }
    const int descriptor = openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat opened {};
    if (fstat(descriptor, &opened) == 0 && isSameFile(opened, entry) &&
        flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, name, &entry, AT_SYMLINK_NOFOLLOW) == 0 && isSameFile(opened, entry) &&
        unlinkat(folder, name, 0) != 0) {
        log("cannot remove %s, left by a write that did not finish: %s", path.c_str(), std::strerror(errno));
    }
    close(descriptor);
}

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

    std::string temporaryPath = path + kTemporarySuffix;
    int descriptor = mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return failWrite(path, "cannot make a temporary file", errno);
    }
    // Held until the file is renamed: a launch that meets it meanwhile leaves
    // it to its writer.
    flock(descriptor, LOCK_EX);
    const char* failedStep = nullptr;
    if (!writeAll(descriptor, contents.data(), contents.size())) {
        failedStep = "cannot write the temporary file";
    } else if (fsync(descriptor) != 0) {
        failedStep = "cannot flush the temporary file";
    } else if (std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
        failedStep = "cannot rename the temporary file";
    }
    const int errorNumber = errno;
    if (failedStep != nullptr) {
        unlink(temporaryPath.c_str());
    }
    // Flushed, its bytes are on the disk whatever closing says.
    close(descriptor);
    if (failedStep != nullptr) {
        return failWrite(path, failedStep, errorNumber);
    }
    flushFolder(folder);
    return true;
}

void removeUnfinishedWrites(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == path.size() - 1) {
        return;
    }
    const std::string folderPath = slash == 0 ? "/" : path.substr(0, slash);
    const std::string fileName = path.substr(slash + 1);
    DIR* folder = opendir(folderPath.c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        if (isTemporaryNameOf(entry->d_name, fileName)) {
            removeIfAbandoned(dirfd(folder), entry->d_name, folderPath + "/" + entry->d_name);
        }
    }
    closedir(folder);
}

}  // namespace host
