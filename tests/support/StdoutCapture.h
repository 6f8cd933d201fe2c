#pragma once

#include <cstdio>
#include <string>

namespace testing_support {

// Sends everything written to standard output into a temporary file until
// `finish` (or the destructor) puts the real output back.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Restores standard output and returns what was written meanwhile.
    std::string finish();

private:
    void restore();

    std::FILE* _file;
    int _savedDescriptor;
};

}  // namespace testing_support
