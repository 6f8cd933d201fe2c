/*
 * Builds a host::Platform over a headless backend driven by the test's fake clock. The `surfaces`
 * choice installs a factory making fake surfaces of any size, or views borrowed from the shared
 * headless surface.
 */
#include "support/host/TestPlatform.h"

#include "support/gl/BorrowedGLSurface.h"
#include "support/gl/GLTestSurface.h"
#include "support/host/FakeGLSurface.h"

namespace testing_support {

std::unique_ptr<host::Platform> makeTestPlatform(host::FakeClock& clock, TestSurfaces surfaces,
                                                 const host::DeviceProfile& device,
                                                 host::HeadlessBackend::Options options) {
    options.clock = &clock;
    if (surfaces == TestSurfaces::Fake) {
        // Surfaces of any requested size, with no GL behind them.
        options.surfaceFactory = [](const host::SurfaceRequest& request) -> std::unique_ptr<host::GLSurface> {
            return std::make_unique<FakeGLSurface>(request.width, request.height);
        };
    } else {
        options.surfaceFactory = [](const host::SurfaceRequest& request) -> std::unique_ptr<host::GLSurface> {
            host::GLSurface* shared = sharedGLSurface();
            // There is no surface when no context exists or the request exceeds the shared
            // surface: 1136x640 fits, while 1280x720 returns null.
            if (shared == nullptr || request.width > shared->getBackingWidth() ||
                request.height > shared->getBackingHeight()) {
                return nullptr;
            }
            return std::make_unique<BorrowedGLSurface>(*shared, request.width, request.height);
        };
    }
    return std::make_unique<host::Platform>(std::make_unique<host::HeadlessBackend>(std::move(options)),
                                            device);
}

}  // namespace testing_support
