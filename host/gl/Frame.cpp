/*
 * Copies the current framebuffer into a Frame, turning GL's bottom-first rows into top-first
 * order, and saves a Frame as PNG through libpng's simplified API, writing failures to standard
 * error.
 */
#include "host/gl/Frame.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host {

Frame readFrame(int width, int height) {
    Frame frame;
    // A non-positive size gives a frame of width and height 0, which writePNG then refuses.
    if (width <= 0 || height <= 0) {
        return frame;
    }
    frame.width = width;
    frame.height = height;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(height));
    // Packing alignment 1 puts the rows exactly rowBytes apart, as the buffer sized above assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());

    frame.rgba.resize(bottomUp.size());
    // Output row r comes from GL row height - 1 - r: at height 3, rows 2, 1 and 0.
    for (int row = 0; row < height; ++row) {
        std::memcpy(&frame.rgba[static_cast<size_t>(row) * rowBytes],
                    &bottomUp[static_cast<size_t>(height - 1 - row) * rowBytes], rowBytes);
    }
    return frame;
}

bool writePNG(const Frame& frame, const std::string& path) {
    if (frame.width <= 0 || frame.height <= 0) {
        std::fprintf(stderr, "host: writePNG: empty frame for %s\n", path.c_str());
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "host: writePNG: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width);
    image.height = static_cast<png_uint_32>(frame.height);
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 has libpng work it out from width and format, so rgba must be tightly
    // packed with the top row first.
    const int written = png_image_write_to_stdio(&image, file, 0, frame.rgba.data(), 0, nullptr);
    // Checked even after a good write, since buffered bytes may only fail to reach the file on
    // closing.
    const bool closed = std::fclose(file) == 0;
    if (written == 0 || !closed) {
        std::fprintf(stderr, "host: writePNG: cannot write %s: %s\n", path.c_str(),
                     written == 0 ? image.message : "close failed");
        return false;
    }
    return true;
}

}  // namespace host
