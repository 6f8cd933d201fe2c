#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/app/Platform.h"
#include "host/clock/FakeClock.h"
#include "host/headless/HeadlessBackend.h"
#include "host/ui/DeviceProfile.h"

namespace testing_support {

// Where a test's platform gets its GL surfaces.
enum class TestSurfaces {
    // Fake surfaces of the asked size, with no GL context: for tests that draw nothing.
    Fake,
    // The test binary's shared headless surface, lent at the asked size.
    Shared,
};

// A current headless platform moving the given fake clock, with no services
// (tests set the recording ones when they need them) and the given options
// (an empty script and no last frame by default).
std::unique_ptr<host::Platform> makeTestPlatform(
    host::FakeClock& clock, TestSurfaces surfaces,
    const host::DeviceProfile& device = host::DeviceProfile::fourInchPhone(),
    host::HeadlessBackend::Options options = {});

}  // namespace testing_support
