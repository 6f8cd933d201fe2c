#pragma once

#include <string>

#include <gtest/gtest.h>

#include "host/ui/DeviceProfile.h"

namespace testing_support {

// A screen a stage lays itself out for: the 4-inch one, 1136 wide, or the
// 3.5-inch one, 960 wide.
struct StageScreen {
    const char* name;
    const host::DeviceProfile& (*device)();
    float width;
};

// Both of them, for a test's parameter.
extern const StageScreen kStageScreens[2];
std::string stageScreenName(const ::testing::TestParamInfo<StageScreen>& info);

// A stage fixture (StageFixture or one derived from it) whose game runs on
// the screen of the test's parameter.
template <class Fixture>
class OnStageScreen : public Fixture, public ::testing::WithParamInterface<StageScreen> {
protected:
    const host::DeviceProfile& device() const override { return GetParam().device(); }
    // Half the screen's width.
    float middle() const { return GetParam().width / 2; }
};

}  // namespace testing_support
