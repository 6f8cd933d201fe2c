#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace host {

// Colour read back from the current framebuffer: RGBA, 8 bits a channel, top
// row first (GL gives the bottom row first).
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    // (x, y) counted from the top-left corner.
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    }
};

// Reads the bottom-left width x height pixels of the current framebuffer.
Frame readFrame(int width, int height);

// False, with the reason on standard error, when the file cannot be written.
bool writePNG(const Frame& frame, const std::string& path);

}  // namespace host
