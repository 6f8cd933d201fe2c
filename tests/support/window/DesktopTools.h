#pragma once

#include <string>
#include <vector>

#include "host/gl/Frame.h"

namespace testing_support {

// What a person does to a window, done on $DISPLAY with the desktop's own
// tools (xdotool, xwininfo, ImageMagick's import, an X close request).

// Runs a shell command; its standard output, and its exit status in `status`.
std::string runCommand(const std::string& command, int* status = nullptr);

// The top-level window with exactly this title, or 0 when there is none.
unsigned long findWindow(const std::string& title);
// Every top-level window with exactly this title.
std::vector<unsigned long> findWindows(const std::string& title);

// Where a window is on the screen and its size; all 0 on failure.
struct WindowGeometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
WindowGeometry windowGeometry(unsigned long window);

// Whether the window is mapped and so can be seen, focused and clicked.
bool isViewable(unsigned long window);

// Runs `xdotool <arguments>`; false when it failed.
bool xdotool(const std::string& arguments);

// The window's pixels as the X server shows them; an empty frame on failure.
host::Frame screenshot(unsigned long window);

// Asks the window to close, as a window manager's close button does.
bool requestClose(unsigned long window);

}  // namespace testing_support
