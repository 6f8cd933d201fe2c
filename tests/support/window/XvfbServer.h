#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// A virtual X display of the test's own (Xvfb, on a display number it picks
// itself), set as $DISPLAY while it runs, so that window tests can run side
// by side and on machines with no screen.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // False, with the reason, when Xvfb could not be started.
    bool start(std::string* error);
    // ":<number>" once started.
    const std::string& display() const { return _display; }

private:
    pid_t _pid = -1;
    std::string _display;
    std::string _previousDisplay;
    bool _hadDisplay = false;
};

}  // namespace testing_support
