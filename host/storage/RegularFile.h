#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace host {

enum class FileRead { Read, Missing, Failed };

// Opens the file at the path for reading into `descriptor`, which the caller
// then closes. Anything at the path that is not a regular file (a folder, a
// FIFO, a device) is refused without waiting on it. Missing when nothing is
// there; Missing or Failed leave `descriptor` at -1 and the reason in
// `problem`.
FileRead openRegularFile(const std::string& path, int* descriptor, std::string* problem);

// For readRegularFile: no file is too large.
constexpr size_t kAnyFileSize = std::numeric_limits<size_t>::max();

// Reads a whole regular file, opened as openRegularFile opens it. A file
// larger than `maxBytes` is refused too, with the reason in `problem`.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                         std::string* problem);

}  // namespace host
