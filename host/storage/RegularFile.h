#pragma once

#include <cstddef>
#include <string>

namespace host {

enum class FileRead { Read, Missing, Failed };

// Reads a whole file of the program's own (a schedule, a configuration).
// Anything at the path that is not a regular file (a folder, a FIFO, a
// device) is refused without waiting on it, and so is a file larger than
// `maxBytes`; the reason is then in `problem`.
FileRead readRegularFile(const std::string& path, size_t maxBytes, std::string* contents,
                         std::string* problem);

}  // namespace host
