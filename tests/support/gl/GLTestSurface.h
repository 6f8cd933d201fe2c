#pragma once

#include "host/gl/GLSurface.h"

namespace testing_support {

constexpr int kTestSurfaceWidth = 1136;
constexpr int kTestSurfaceHeight = 640;

// The test binary's one headless GL surface, made current on first use and
// kept to the end of the process (which also keeps Mesa's driver loaded for
// the leak checker). Null, with the reason on standard error, when no GL
// context can be had.
host::GLSurface* sharedGLSurface();

}  // namespace testing_support
