/*
 * Loops over write until every byte is taken, moving past each partial write.
 */
#include "host/storage/WriteAll.h"

#include <unistd.h>

#include <cerrno>

namespace host {

bool writeAll(int descriptor, const void* bytes, size_t size) {
    const auto* next = static_cast<const unsigned char*>(bytes);
    while (size > 0) {
        const ssize_t written = write(descriptor, next, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A zero return counts as failure, since retrying it could loop forever.
        if (written <= 0) {
            return false;
        }
        next += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

}  // namespace host
