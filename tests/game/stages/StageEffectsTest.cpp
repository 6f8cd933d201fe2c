/*
 * Each listed stage must preload its own effects, in table order, when it is entered. It must not
 * unload them when its culprit is touched at count 5, and must unload them in the same order one
 * frame after the transition scene runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game/StageFixture.h"

namespace {

// A stage that loads sound effects of its own ahead of their first play, and
// lets them go with its scene.
struct StageEffects {
    const char* name;
    kStage stage;
    std::vector<std::string> effects;
};

// Each row gives the test's name, the stage, and its effects in the order the calls are expected.
const StageEffects kEffectStages[] = {
    {"Theatre", kStageTheatre, {"phone.aif"}},
    {"Hina", kStageHina, {"piyo.aif"}},
    {"Gattai", kStageGattai, {"gattai0.aif", "gattai1.aif"}},
};

class StageEffectsTest : public testing_support::StageFixture,
                         public ::testing::WithParamInterface<StageEffects> {
protected:
    // Builds the expected call strings, so a comparison checks the count and order as well as the
    // names.
    std::vector<std::string> calls(const std::string& call) const {
        std::vector<std::string> expected;
        for (const std::string& effect : GetParam().effects) {
            expected.push_back(call + " " + effect);
        }
        return expected;
    }
};

TEST_P(StageEffectsTest, ItsEffectsAreLoadedWithTheStageAndLetGoWhenTheNextCardReplacesIt) {
    ASSERT_NE(enterStage(GetParam().stage), nullptr);
    EXPECT_EQ(audio.callsStartingWith("preloadEffect"), calls("preloadEffect"));
    ASSERT_TRUE(runUntilCounterReads(5));
    touch(culprit());
    EXPECT_TRUE(audio.callsStartingWith("unloadEffect").empty());

    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
    // The unloads show up only after one more frame with the transition scene running.
    runFrame();

    EXPECT_EQ(audio.callsStartingWith("unloadEffect"), calls("unloadEffect"));
}

INSTANTIATE_TEST_SUITE_P(Stages, StageEffectsTest, ::testing::ValuesIn(kEffectStages),
                         [](const ::testing::TestParamInfo<StageEffects>& info) { return info.param.name; });

}  // namespace
