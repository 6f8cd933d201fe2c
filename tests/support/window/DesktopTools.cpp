/*
 * Drives the X desktop on $DISPLAY through shell commands run with popen, with standard error sent
 * to /dev/null. Windows are found by title in xwininfo's list of the root's children; geometry
 * comes from xdotool's shell-form output and visibility from xwininfo. A screenshot has
 * ImageMagick's import write raw RGB to a per-process file, which is read, deleted and widened to
 * RGBA. The close request runs a script whose path is compiled in. Failures show up as empty
 * output, a zero geometry or id, an empty frame or false, never as an exception.
 */
#include "support/window/DesktopTools.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace testing_support {

// Reads standard output until end of file. The status is the exit code, or -1 when popen fails or
// the command did not exit normally, for example when a signal killed it.
std::string runCommand(const std::string& command, int* status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr) {
            *status = -1;
        }
        return output;
    }
    char buffer[256];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, count);
    }
    const int result = pclose(pipe);
    if (status != nullptr) {
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    return output;
}

unsigned long findWindow(const std::string& title) {
    const std::vector<unsigned long> found = findWindows(title);
    return found.empty() ? 0 : found.front();
}

// xwininfo rather than xdotool: xdotool's search does not see a window
// whose name is only in UTF-8, as SDL's message boxes name theirs.
std::vector<unsigned long> findWindows(const std::string& title) {
    std::istringstream lines(runCommand("xwininfo -root -children 2>/dev/null"));
    // The leading space, the quotes and the colon make the title match exactly: "Game" does not
    // match a line naming "Game Over".
    const std::string quotedTitle = " \"" + title + "\":";
    std::vector<unsigned long> windows;
    for (std::string line; std::getline(lines, line);) {
        const size_t name = line.find(quotedTitle);
        if (name != std::string::npos) {
            // strtoul in base 16 skips leading blanks, takes the "0x" prefix, and stops at the
            // first character that is not a hex digit, leaving the window id.
            windows.push_back(std::strtoul(line.c_str(), nullptr, 16));
        }
    }
    return windows;
}

WindowGeometry windowGeometry(unsigned long window) {
    std::istringstream lines(
        runCommand("xdotool getwindowgeometry --shell " + std::to_string(window) + " 2>/dev/null"));
    WindowGeometry geometry;
    // Reads NAME=value lines; names other than X, Y, WIDTH and HEIGHT are ignored, and any missing
    // key stays 0.
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string name = line.substr(0, equals);
        const int value = std::atoi(line.c_str() + equals + 1);
        if (name == "X") {
            geometry.x = value;
        } else if (name == "Y") {
            geometry.y = value;
        } else if (name == "WIDTH") {
            geometry.width = value;
        } else if (name == "HEIGHT") {
            geometry.height = value;
        }
    }
    return geometry;
}

bool isViewable(unsigned long window) {
    return runCommand("xwininfo -id " + std::to_string(window) + " 2>/dev/null").find("IsViewable") !=
           std::string::npos;
}

bool xdotool(const std::string& arguments) {
    int status = 0;
    runCommand("xdotool " + arguments + " 2>/dev/null", &status);
    return status == 0;
}

host::Frame screenshot(unsigned long window) {
    host::Frame frame;
    const WindowGeometry geometry = windowGeometry(window);
    const int width = geometry.width;
    const int height = geometry.height;
    // The process id in the name keeps test processes that run side by side from sharing the file.
    const std::string path = "/tmp/tessera-screenshot-" + std::to_string(getpid()) + ".rgb";
    int status = 0;
    runCommand("import -window " + std::to_string(window) + " -depth 8 rgb:" + path + " 2>/dev/null",
               &status);
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> rgb((std::istreambuf_iterator<char>(file)),
                                         std::istreambuf_iterator<char>());
    // Deleted before the checks, so a failed capture leaves no file behind either.
    std::remove(path.c_str());
    if (status != 0 || width <= 0 || height <= 0 ||
        rgb.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        return frame;
    }
    frame.width = width;
    frame.height = height;
    frame.rgba.reserve(rgb.size() / 3 * 4);
    for (size_t index = 0; index < rgb.size(); index += 3) {
        // Each RGB triple becomes RGBA with alpha 255.
        frame.rgba.insert(frame.rgba.end(), {rgb[index], rgb[index + 1], rgb[index + 2], 255});
    }
    return frame;
}

bool requestClose(unsigned long window) {
    int status = 0;
    // The script path is a string-literal macro, joined at compile time and single-quoted for the
    // shell.
    runCommand("'" TESSERA_CLOSE_WINDOW_SCRIPT "' " + std::to_string(window), &status);
    return status == 0;
}

}  // namespace testing_support
