/*
 * Tests SilverScene, a train car with five seated passengers and a standing woman. The young man,
 * the culprit, sits in one of seats 1 to 4, tagged by that seat. The woman, tag 6, walks in from
 * off-screen to stand by him. He falls asleep in the first frame she is within 250 to his right,
 * and the act is logged the next frame. The tests also check that knocking her away, or touching
 * him early for rank E, still leaves him falling asleep.
 */
#include "game/stages/SilverScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::showsPicture;

class SilverSceneTest : public testing_support::StageFixture {
protected:
    SilverScene* enterSilver() { return enterStage<SilverScene>(kStageWakamono); }

    // Seat n sits at x = 208 + 95n and y = 416 - 15n. For example, seat 2 is at (398, 386).
    static tessera::Vec2 seatPlace(int seat) {
        return tessera::Vec2(568.0f - 360.0f + 95.0f * seat, static_cast<float>(0.65 * 640.0 - 15.0 * seat));
    }

    // Sleep is read only from the picture his sprite shows.
    static bool isAsleep(SilverScene* stage) {
        return showsPicture(stage->getYoungMan()->getSprite(), "train_young_sleep.png");
    }

    // Bubbles are child sprites of his sprite that show the bubble picture.
    static std::vector<tessera::Sprite*> bubbles(SilverScene* stage) {
        return childSpritesShowing(stage->getYoungMan()->getSprite(), "hanachochin.png");
    }
};

TEST_F(SilverSceneTest, FivePassengersSitSwayingButTheYoungManWhileAnElderlyWomanWalksUpToHim) {
    SilverScene* stage = enterSilver();
    ASSERT_NE(stage, nullptr);
    const std::vector<tessera::Sprite*> backgrounds = childSpritesShowing(stage, "bg_train.png");
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_TRUE(backgrounds[0]->getPosition().equals(tessera::Vec2(568.0f, 320.0f)));

    Chara* youngMan = stage->getYoungMan();
    ASSERT_NE(youngMan, nullptr);
    EXPECT_TRUE(youngMan->isCulprit());
    EXPECT_EQ(youngMan->getImageName(), "train_young.png");
    const int youngSeat = youngMan->getTag();
    EXPECT_GE(youngSeat, 1);
    EXPECT_LE(youngSeat, 4);
    std::vector<Chara*> others;
    for (int seat = 0; seat < 5; ++seat) {
        SCOPED_TRACE(seat);
        // Passengers are found by tag, and each tag is the seat number.
        auto* passenger = dynamic_cast<Chara*>(stage->getChildByTag(seat));
        ASSERT_NE(passenger, nullptr);
        EXPECT_TRUE(passenger->getPosition().equals(seatPlace(seat)));
        EXPECT_EQ(passenger->getLocalZOrder(), 0);
        // The sprite sits at its node's origin, so the node's position is where the passenger is
        // drawn.
        EXPECT_TRUE(passenger->getSprite()->getPosition().equals(tessera::Vec2::ZERO));
        if (seat != youngSeat) {
            EXPECT_FALSE(passenger->isCulprit());
            EXPECT_TRUE(passenger->getImageName() == "train_gge.png" ||
                        passenger->getImageName() == "train_bba.png");
            others.push_back(passenger);
        }
    }
    Chara* woman = stage->getStandingWoman();
    EXPECT_EQ(woman->getTag(), 6);
    EXPECT_EQ(woman->getImageName(), "train_bba_standing.png");
    // She starts off the screen, to the right and below it.
    EXPECT_TRUE(woman->getPosition().equals(tessera::Vec2(1704.0f, -320.0f)));

    // Up 2 and back every 0.1 s, all but him.
    float lowest = 1000.0f;
    float highest = -1000.0f;
    // 30 frames are 0.5 s, which spans several 0.1 s sways.
    for (int frame = 0; frame < 30; ++frame) {
        runFrame();
        for (Chara* passenger : others) {
            const float rise = passenger->getPositionY() - seatPlace(passenger->getTag()).y;
            lowest = std::min(lowest, rise);
            highest = std::max(highest, rise);
            EXPECT_FLOAT_EQ(passenger->getPositionX(), seatPlace(passenger->getTag()).x);
        }
        EXPECT_TRUE(youngMan->getPosition().equals(seatPlace(youngSeat)));
    }
    EXPECT_NEAR(lowest, 0.0f, 0.01f);
    EXPECT_NEAR(highest, 2.0f, 0.01f);

    // She walks for 3 to 6 s to stand 100 left of and below him, then turns
    // round and sways too.
    const tessera::Vec2 standing = seatPlace(youngSeat) - tessera::Vec2(100.0f, 100.0f);
    // Arrival must fall between 180 and 362 frames, that is 3 to 6 s plus two frames of slack.
    const int64_t arrived = firstStageFrameWhen([&] { return woman->getPosition().equals(standing); }, 400);
    EXPECT_GE(arrived, 180);
    EXPECT_LE(arrived, 362);
    EXPECT_TRUE(woman->getSprite()->isFlippedX());
    // Once she stands, she must rise above her resting point within 10 frames.
    EXPECT_TRUE(runUntil([&] { return woman->getPositionY() > standing.y + 1.0f; }, 10));
}

TEST_F(SilverSceneTest, HeFallsAsleepInTheFirstFrameSheIsWithin250ToHisRightAndTheActStarts) {
    SilverScene* stage = enterSilver();
    ASSERT_NE(stage, nullptr);
    Chara* youngMan = stage->getYoungMan();
    Chara* woman = stage->getStandingWoman();
    const float line = youngMan->getPositionX() + 250.0f;

    float xBefore = woman->getPositionX();
    // Records her x in the frame before he falls asleep. No bubble may show until then, and the
    // loop gives up at 400 frames.
    while (!isAsleep(stage)) {
        xBefore = woman->getPositionX();
        ASSERT_TRUE(bubbles(stage).empty());
        runFrame();
        ASSERT_LT(stageFrames(), 400);
    }
    const int64_t asleep = stageFrames();

    // She was still at or beyond the line one frame earlier and inside it now, so sleep comes in
    // the very frame she crosses.
    EXPECT_GE(xBefore, line);
    EXPECT_LT(woman->getPositionX(), line);
    // She is 71 to 77 % of her way: 2.1 to 4.6 s in.
    EXPECT_GE(asleep, 125);
    EXPECT_LE(asleep, 280);
    ASSERT_EQ(bubbles(stage).size(), 1u);
    // The bubble sits at (6, 270) in his sprite's space.
    EXPECT_TRUE(bubbles(stage)[0]->getPosition().equals(tessera::Vec2(6.0f, 270.0f)));
    EXPECT_TRUE(acts().empty());
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    // Subtracting entered turns the act's absolute frame into a stage frame, one after the sleep.
    EXPECT_EQ(acts()[0].frame - entered, asleep + 1);
    EXPECT_EQ(acts()[0].number("stage"), kStageWakamono);
}

TEST_F(SilverSceneTest, TheWomanKnockedAwayStillWalksOnSoThatHeStillFallsAsleep) {
    SilverScene* stage = enterSilver();
    ASSERT_NE(stage, nullptr);
    Chara* woman = stage->getStandingWoman();
    // Her head on the screen, above the bar, well before she reaches him.
    ASSERT_TRUE(runUntil([&] { return middleOf(woman).y > -50.0f; }, 300));
    ASSERT_FALSE(isAsleep(stage));

    // Touches 150 above her middle, on her head.
    touch(middleOf(woman) + tessera::Vec2(0.0f, 150.0f));

    EXPECT_TRUE(woman->isKnocked());
    ASSERT_EQ(knocks().size(), 1u);
    EXPECT_EQ(knocks()[0].text("image"), "train_bba_standing.png");
    EXPECT_TRUE(runUntil([&] { return isAsleep(stage); }, 300));
    runFrame();
    EXPECT_EQ(acts().size(), 1u);
    // The act alone gives no rank.
    EXPECT_TRUE(ranks().empty());
}

// The check goes on each frame: as she passes the line his flying picture
// still falls asleep, with no second rank.
TEST_F(SilverSceneTest, TheYoungManTouchedAwakeGivesRankEAndStillFallsAsleepInFlight) {
    SilverScene* stage = enterSilver();
    ASSERT_NE(stage, nullptr);
    runUntilStageFrame(60);

    touch(stage->getYoungMan());

    expectRankEAndOneKnock(kStageWakamono);
    // He still falls asleep, with one bubble, and the touch's rank stays the only one.
    ASSERT_TRUE(runUntil([&] { return isAsleep(stage); }, 260));
    EXPECT_EQ(bubbles(stage).size(), 1u);
    EXPECT_EQ(ranks().size(), 1u);
}

}  // namespace
