/*
 * Opens a path only when it names a regular file, and reads such a file whole up to a byte cap.
 * openRegularFile opens without blocking, checks the kind of the opened descriptor and hands the
 * descriptor to its caller. readRegularFile builds on it, reading in 16 KiB chunks and closing the
 * descriptor on every way out.
 */
#include "host/storage/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

namespace {

// Closes the descriptor before reporting, so each failure after a successful open releases it.
FileRead fail(int descriptor, const std::string& reason, std::string* problem) {
    close(descriptor);
    *problem = reason;
    return FileRead::Failed;
}

}  // namespace

FileRead openRegularFile(const std::string& path, int* descriptor, std::string* problem) {
    *descriptor = -1;
    // Opening a FIFO for reading would wait for a writer; without blocking it does not.
    const int opened = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (opened < 0) {
        const int failure = errno;
        *problem = std::strerror(failure);
        // Only a missing entry, or a missing folder along the path, counts as Missing; a
        // permission error and every other cause are Failed.
        return failure == ENOENT || failure == ENOTDIR ? FileRead::Missing : FileRead::Failed;
    }
    struct stat status;
    // The kind is checked on the opened descriptor rather than on the path, so the object tested
    // is the one that gets read.
    if (fstat(opened, &status) != 0 || !S_ISREG(status.st_mode)) {
        return fail(opened, "not a regular file", problem);
    }
    *descriptor = opened;
    return FileRead::Read;
}

FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                         std::string* problem) {
    int descriptor = -1;
    const FileRead opened = openRegularFile(path, &descriptor, problem);
    if (opened != FileRead::Read) {
        return opened;
    }
    std::string read;
    char chunk[16384];
    while (true) {
        const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            // An interrupted read is retried rather than treated as an error.
            if (errno == EINTR) {
                continue;
            }
            return fail(descriptor, std::strerror(errno), problem);
        }
        read.append(chunk, static_cast<size_t>(count));
        // The cap is checked after each chunk, so at most one chunk beyond maxBytes is held before
        // refusing; with kAnyFileSize it never triggers.
        if (read.size() > maxBytes) {
            return fail(descriptor, "larger than " + std::to_string(maxBytes) + " bytes", problem);
        }
    }
    close(descriptor);
    *contents = std::move(read);
    return FileRead::Read;
}

}  // namespace host
