/*
 * Lists the two phone screens that stage tests run on, and names each parameterised test after its
 * screen.
 */
#include "support/game/StageScreens.h"

namespace testing_support {

const StageScreen kStageScreens[2] = {
    {"FourInch", host::DeviceProfile::fourInchPhone, 1136.0f},
    {"ThreeAndAHalfInch", host::DeviceProfile::threeAndAHalfInchPhone, 960.0f},
};

std::string stageScreenName(const ::testing::TestParamInfo<StageScreen>& info) {
    return info.param.name;
}

}  // namespace testing_support
