#pragma once

#include <memory>

#include "host/app/Platform.h"
#include "support/EngineFixture.h"
#include "support/host/TestPlatform.h"
#include "tessera/2d/platform/ios/TEDirectorCaller.h"

// A fresh director and a current headless platform on the same fake clock,
// with fake GL surfaces; the display-link driver is gone after each test.
class PlatformFixture : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        platform = testing_support::makeTestPlatform(clock, testing_support::TestSurfaces::Fake, device);
    }

    void TearDown() override {
        EngineFixture::TearDown();
        tessera::TEDirectorCaller::destroy();
        platform.reset();
    }

    void refreshes(int count) {
        for (int index = 0; index < count; ++index) {
            platform->runRefresh();
        }
    }

    host::DeviceProfile device = host::DeviceProfile::fourInchPhone();
    std::unique_ptr<host::Platform> platform;
};
