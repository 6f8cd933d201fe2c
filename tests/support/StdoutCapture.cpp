/*
 * Redirects descriptor 1 to a temporary file with dup2, keeping a duplicate of the old one. stdout
 * is flushed before each switch so buffered text lands on the right side. restore acts once,
 * marked by -1, so finish followed by the destructor is harmless.
 */
#include "support/StdoutCapture.h"

#include <unistd.h>

#include <stdexcept>

namespace testing_support {

StdoutCapture::StdoutCapture() : _file(std::tmpfile()), _savedDescriptor(-1) {
    if (_file == nullptr) {
        throw std::runtime_error("no temporary file for standard output");
    }
    std::fflush(stdout);
    _savedDescriptor = dup(STDOUT_FILENO);
    dup2(fileno(_file), STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
    restore();
    std::fclose(_file);
}

std::string StdoutCapture::finish() {
    restore();
    std::string captured;
    // Reading starts from the beginning, since the writes left the position at the end.
    std::rewind(_file);
    char chunk[4096];
    size_t read;
    while ((read = std::fread(chunk, 1, sizeof chunk, _file)) > 0) {
        captured.append(chunk, read);
    }
    return captured;
}

void StdoutCapture::restore() {
    if (_savedDescriptor < 0) {
        return;
    }
    std::fflush(stdout);
    dup2(_savedDescriptor, STDOUT_FILENO);
    close(_savedDescriptor);
    _savedDescriptor = -1;
}

}  // namespace testing_support
