/*
 * Tests RPGScene by entering it through StageFixture, running frames, and checking its sprites,
 * the audio fake's recorded calls and the fixture's logged events. The stage runs on one timeline.
 * The hero walks for about 241 frames, then the encounter effect plays and the map pulses and
 * fades. The battle and its music begin near frame 331, and left alone the stage ends with rank D
 * near stage frame 600. The last tests check that touches do nothing before the battle, and that
 * touching the demon lord gives rank A and fades the music.
 */
#include "game/stages/RPGScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::showsPicture;

class RPGSceneTest : public testing_support::StageFixture {
protected:
    // Casts the fixture's freshly entered stage to RPGScene; callers assert on the result before
    // using it.
    RPGScene* enterRPG() { return enterStage<RPGScene>(kStageRPG); }

    // Each entry is a recorded call with its arguments, as in "playBackgroundMusic rpg.mp3 loop",
    // so equality checks both the file and the looping.
    std::vector<std::string> music() const { return audio.callsStartingWith("playBackgroundMusic"); }
};

// Runs each layout test once per screen in kStageScreens; middle() is that screen's horizontal
// centre.
class RPGLayoutTest : public testing_support::OnStageScreen<RPGSceneTest> {};

// The map is as wide as the 4-inch screen; the narrow one shows its middle,
// 88 of it hidden on either side. In the map's space the hero starts 100 in
// from the screen's right edge and ends in the map's middle.
TEST_P(RPGLayoutTest, TheHeroWalksFromTheRightOfTheMapToItsMiddleInFourSecondsStepByStep) {
    RPGScene* stage = enterRPG();
    ASSERT_NE(stage, nullptr);
    // Dark under the map, over the chrome's white.
    int darkLayers = 0;
    for (tessera::Node* child : stage->getChildren()) {
        auto* layer = dynamic_cast<tessera::LayerColor*>(child);
        // A dark layer is picked out by z-order 0 and a zero red channel. Exactly one must exist,
        // so a second dark layer would fail the count below.
        if (layer != nullptr && layer->getLocalZOrder() == 0 && layer->getColor().r == 0) {
            EXPECT_EQ(layer->getContentSize().width, 2 * middle());
            EXPECT_EQ(layer->getContentSize().height, 640.0f);
            ++darkLayers;
        }
    }
    EXPECT_EQ(darkLayers, 1);
    tessera::Sprite* map = stage->getFieldMap();
    EXPECT_TRUE(showsPicture(map, "bg_rpg.png"));
    EXPECT_EQ(map->getLocalZOrder(), 198);
    EXPECT_EQ(map->getTag(), 10);
    EXPECT_TRUE(map->getPosition().equals(tessera::Vec2(middle(), 320.0f)));

    tessera::Sprite* hero = stage->getHero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getTag(), 100);
    // The hidden width is what the screen cuts off on each side. On the 4-inch screen middle() is
    // 568, so hidden is 0 and the hero starts at 1136 - 100 = 1036. On the narrow one middle() is
    // 480, so hidden is 88 and the hero starts at 960 - 100 + 88 = 948.
    const float hidden = 568.0f - middle();
    EXPECT_TRUE(hero->getPosition().equals(tessera::Vec2(2 * middle() - 100.0f + hidden, 320.0f)));
    EXPECT_TRUE(showsPicture(hero, "hero01.png"));
    // A step every 0.5 s.
    runUntilStageFrame(29);
    EXPECT_TRUE(showsPicture(hero, "hero01.png"));
    runUntilStageFrame(33);
    EXPECT_TRUE(showsPicture(hero, "hero02.png"));
    runUntilStageFrame(63);
    EXPECT_TRUE(showsPicture(hero, "hero01.png"));
    // Returns the first stage frame in which the hero reaches the map's middle, searching up to
    // 300 frames.
    const int64_t arrives =
        firstStageFrameWhen([&] { return hero->getPosition().equals(tessera::Vec2(568.0f, 320.0f)); }, 300);
    EXPECT_NEAR(arrives, 241, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, RPGLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(RPGSceneTest, FourSecondsInTheEncounterStopsTheHeroAndPulsesAndFadesTheMap) {
    RPGScene* stage = enterRPG();
    tessera::Sprite* map = stage->getFieldMap();
    tessera::Sprite* hero = stage->getHero();

    // The encounter is detected only through the audio fake, by the first effect call whose name
    // starts with "encount".
    const int64_t encounter =
        firstStageFrameWhen([&] { return !audio.callsStartingWith("playEffect encount").empty(); }, 300);
    EXPECT_NEAR(encounter, 241, 2);
    const tessera::Vec2 stopped = hero->getPosition();
    // Three pulses of 0.3 s, up to 3 times and down to 0.8 times its size.
    float largest = 1.0f;
    int growths = 0;
    float before = map->getScale();
    // 54 frames cover the three 18-frame pulses.
    while (stageFrames() < encounter + 54) {
        runFrame();
        largest = std::max(largest, map->getScale());
        // A growth counts only when the scale rises from about 0.8. The first pulse grows from
        // 1.0, so it is not counted, which leaves 2.
        growths += map->getScale() > before && before <= 0.8f + 0.01f ? 1 : 0;
        before = map->getScale();
    }
    EXPECT_FLOAT_EQ(largest, 3.0f);
    EXPECT_EQ(growths, 2);
    EXPECT_NEAR(map->getScale(), 0.8f, 0.01f);
    // Then the map and the hero fade out in 0.5 s.
    const int64_t faded = firstStageFrameWhen([&] { return map->getOpacity() == 0; }, 60);
    // 84 frames are the 54 frames of pulsing plus 30 frames of fading.
    EXPECT_NEAR(faded - encounter, 84, 2);
    EXPECT_EQ(hero->getOpacity(), 0);
    EXPECT_TRUE(hero->getPosition().equals(stopped));
    EXPECT_TRUE(acts().empty());
    // Foe 5 is still absent after the fade, so the battle has not yet started.
    EXPECT_EQ(stage->getFoe(5), nullptr);
}

// One expected foe: its tag, its picture, and its sprite's position.
struct Foe {
    int tag;
    const char* image;
    tessera::Vec2 place;
};

TEST_F(RPGSceneTest, AtFiveAndAHalfSecondsTheBattleShowsTheMonstersAndTheDemonLordToItsOwnMusic) {
    RPGScene* stage = enterRPG();
    EXPECT_TRUE(music().empty());

    const int64_t battle = firstStageFrameWhen([&] { return stage->getFoe(5) != nullptr; }, 400);
    EXPECT_NEAR(battle, 331, 2);
    // Background music is absent before the battle and starts exactly once with it.
    EXPECT_EQ(music(), std::vector<std::string>({"playBackgroundMusic rpg.mp3 loop"}));
    const Foe foes[] = {
        {1, "hanezako.png", tessera::Vec2(818.0f, 420.0f)}, {2, "zako.png", tessera::Vec2(338.0f, 370.0f)},
        {3, "mame.png", tessera::Vec2(408.0f, 340.0f)},     {4, "mame.png", tessera::Vec2(488.0f, 340.0f)},
        {5, "mao.png", tessera::Vec2(648.0f, 450.0f)},
    };
    std::vector<tessera::Node*> drawn;
    for (tessera::Node* child : stage->getChildren()) {
        // Collects the z-order 0 children other than colour layers, in child order.
        if (child->getLocalZOrder() == 0 && dynamic_cast<tessera::LayerColor*>(child) == nullptr) {
            drawn.push_back(child);
        }
    }
    ASSERT_EQ(drawn.size(), 6u);
    for (const Foe& expected : foes) {
        SCOPED_TRACE(expected.tag);
        Chara* foe = stage->getFoe(expected.tag);
        ASSERT_NE(foe, nullptr);
        // Child order follows the tags: foe n sits at index n - 1, and the window sprite comes
        // after all five foes.
        EXPECT_EQ(drawn[expected.tag - 1], foe);
        EXPECT_EQ(foe->getImageName(), expected.image);
        EXPECT_EQ(foe->isCulprit(), expected.tag == 5);
        EXPECT_TRUE(foe->getSprite()->getPosition().equals(expected.place));
    }
    // The battle's windows over them, their cursor blinking every 0.5 s.
    auto* frame = dynamic_cast<tessera::Sprite*>(drawn[5]);
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->getPosition().equals(tessera::Vec2(568.0f, 380.0f)));
    EXPECT_TRUE(showsPicture(frame, "battleLayer01.png"));
    runFrame();
    EXPECT_TRUE(showsPicture(frame, "battleLayer02.png"));
    // One frame into the battle the window has already swapped pictures, while the stage's counter
    // still reads 0.
    EXPECT_EQ(stage->getFrameCounter(), 0);
    runFrames(31);
    EXPECT_TRUE(showsPicture(frame, "battleLayer01.png"));

    // The limit counts from the stage's entry: 4.5 s of the battle.
    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 300));
    EXPECT_NEAR(stageFrames(), 600, 2);
    EXPECT_EQ(ranks()[0].text("rank"), "D");
}

TEST_F(RPGSceneTest, BeforeTheBattleTouchesFindNothingNotEvenTheHero) {
    RPGScene* stage = enterRPG();
    const tessera::Vec2 monsters[] = {tessera::Vec2(818.0f, 420.0f), tessera::Vec2(648.0f, 450.0f)};
    for (int64_t frame : {60, 250, 320}) {
        runUntilStageFrame(frame);
        // Touches a point 32 units into the hero's own space, converted to the world.
        touch(stage->getHero()->convertToWorldSpace(tessera::Vec2(32.0f, 32.0f)));
        for (const tessera::Vec2& point : monsters) {
            touch(point);
        }
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    }
    EXPECT_TRUE(knocks().empty());
    EXPECT_TRUE(ranks().empty());
}

TEST_F(RPGSceneTest, TheDemonLordTouchedFadesTheBattleMusicOut) {
    RPGScene* stage = enterRPG();
    // Touches the demon lord 20 frames into the act, which the ranking gives as A.
    ASSERT_TRUE(runUntilCounterReads(20));

    touch(stage->getFoe(5));

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "A");
    const float volume = audio.musicVolume;
    runFrames(10);
    // The volume falls by about 0.006 a frame.
    EXPECT_NEAR(volume - audio.musicVolume, 0.06f, 0.007f);
}

}  // namespace
