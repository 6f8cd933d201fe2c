/*
 * Decodes a PNG through libpng's simplified API, asking for 8-bit RGBA.
 */
#include "support/gl/ReadPNG.h"

#include <png.h>

namespace testing_support {

host::Frame readPNG(const std::string& path) {
    host::Frame frame;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
        return frame;
    }
    png.format = PNG_FORMAT_RGBA;
    frame.rgba.resize(PNG_IMAGE_SIZE(png));
    // Width and height are set only if the decode succeeds.
    if (png_image_finish_read(&png, nullptr, frame.rgba.data(), 0, nullptr) != 0) {
        frame.width = static_cast<int>(png.width);
        frame.height = static_cast<int>(png.height);
    }
    return frame;
}

}  // namespace testing_support
