#pragma once

#include <string>

#include "host/gl/Frame.h"

namespace testing_support {

// A PNG file's picture as RGBA, top row first, as host::writePNG takes a
// frame; an empty frame when the file cannot be read.
host::Frame readPNG(const std::string& path);

}  // namespace testing_support
