/*
 * Tests the toilet stage: five women queueing, a pacing man, and the culprit woman who walks to
 * the middle and turns to leave. Each test enters the stage via the fixture, steps frames, and
 * compares positions, flips, logged acts and ranks, and the frame counter against values in frames
 * at 60 per second. placeInQueue gives each queuer's start, so the hop test can tell when she
 * moves and lands. A touch before the woman turns gives rank E and no act. A touch as she leaves
 * gives rank A and freezes her, the man and the counter.
 */
#include "game/stages/ToiletScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;

// The queuers carry tags 1 to 5.
constexpr int kQueueLength = 5;

class ToiletSceneTest : public testing_support::StageFixture {
protected:
    ToiletScene* enterToilet() { return enterStage<ToiletScene>(kStageToilet); }

    // Woman i of the queue, before she has hopped.
    tessera::Vec2 placeInQueue(int tag) const {
        const tessera::Size window = director->getWinSize();
        // On a 1136 x 640 window, tag 1 starts at (318, 300) and tag 5 at (-82, 220).
        return tessera::Vec2(window.width / 2 - 150.0f - 100.0f * tag, window.height / 2 - 20.0f * tag);
    }

    // The middle of the woman's picture, where a touch finds her.
    tessera::Vec2 womanPoint(ToiletScene* stage) const { return middleOf(stage->getWoman()); }
};

class ToiletLayoutTest : public testing_support::OnStageScreen<ToiletSceneTest> {};

TEST_P(ToiletLayoutTest, FiveWomenQueueByTheToiletsWhileAManPacesAndTheWomanWaitsRightOfThem) {
    ToiletScene* stage = enterToilet();
    ASSERT_NE(stage, nullptr);

    const std::vector<tessera::Sprite*> mens = childSpritesShowing(stage, "toilet_boys.png");
    const std::vector<tessera::Sprite*> womens = childSpritesShowing(stage, "toilet_girls.png");
    ASSERT_EQ(mens.size(), 1u);
    ASSERT_EQ(womens.size(), 1u);
    EXPECT_TRUE(mens[0]->getPosition().equals(tessera::Vec2(middle() + 160.0f, 416.0f)));
    EXPECT_TRUE(womens[0]->getPosition().equals(tessera::Vec2(middle() - 160.0f, 416.0f)));
    EXPECT_EQ(mens[0]->getLocalZOrder(), 2);
    EXPECT_EQ(womens[0]->getLocalZOrder(), 2);

    for (int tag = 1; tag <= kQueueLength; ++tag) {
        SCOPED_TRACE(tag);
        Chara* queuer = stage->getQueuer(tag);
        ASSERT_NE(queuer, nullptr);
        // Odd tags wear girl_b and even tags girl_a.
        EXPECT_EQ(queuer->getImageName(), tag % 2 == 1 ? "girl_b.png" : "girl_a.png");
        EXPECT_FALSE(queuer->isCulprit());
        EXPECT_EQ(queuer->getLocalZOrder(), 3);
        // The Chara node stays at the origin, and the queue place is set on its sprite.
        EXPECT_TRUE(queuer->getPosition().equals(tessera::Vec2::ZERO));
        EXPECT_TRUE(queuer->getSprite()->getPosition().equals(placeInQueue(tag)));
    }
    Chara* woman = stage->getWoman();
    EXPECT_EQ(woman->getImageName(), "okan_bad.png");
    EXPECT_TRUE(woman->isCulprit());
    EXPECT_EQ(woman->getLocalZOrder(), 3);
    EXPECT_TRUE(woman->getPosition().equals(tessera::Vec2(middle() + 300.0f, 270.0f)));
    Chara* man = stage->getPacingMan();
    EXPECT_EQ(man->getImageName(), "toilet_person.png");
    EXPECT_FALSE(man->isCulprit());
    EXPECT_EQ(man->getLocalZOrder(), 11);
    EXPECT_TRUE(man->getPosition().equals(tessera::Vec2(middle() + 200.0f, 220.0f)));

    // A white stripe between the toilets, over the woman in the middle.
    tessera::Node* stripe = testing_support::childWithLocalZ(stage, 10);
    auto* layer = dynamic_cast<tessera::LayerColor*>(stripe);
    ASSERT_NE(layer, nullptr);
    // x = middle - 92.5 centres the 185-wide stripe on the middle, and it spans the full 640
    // height.
    EXPECT_TRUE(layer->getPosition().equals(tessera::Vec2(middle() - 92.5f, 0.0f)));
    EXPECT_EQ(layer->getContentSize().width, 185.0f);
    EXPECT_EQ(layer->getContentSize().height, 640.0f);
    EXPECT_EQ(layer->getColor().r, 255);
    EXPECT_EQ(layer->getDisplayedOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Screens, ToiletLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(ToiletSceneTest, TheQueueHopsForwardOneWomanEveryThirdOfASecondAndTheOneAtTheDoorGoesBackToItsEnd) {
    ToiletScene* stage = enterToilet();
    // Every 0.3 s the next woman, from the front, hops three times in 0.9 s:
    // 60 forward and 15 up. (A timer of 0.3 s fires every 19 frames.)
    int64_t setOff[kQueueLength + 1] = {};
    // Index 0 is unused, and 0 means the event has not happened yet.
    int64_t landed[kQueueLength + 1] = {};
    while (stageFrames() < 170) {
        runFrame();
        for (int tag = 1; tag <= kQueueLength; ++tag) {
            const tessera::Vec2 at = stage->getQueuer(tag)->getSprite()->getPosition();
            const tessera::Vec2 hopped = placeInQueue(tag) + tessera::Vec2(60.0f, 15.0f);
            // Only the first frame off her start is recorded.
            if (setOff[tag] == 0 && !at.equals(placeInQueue(tag))) {
                setOff[tag] = stageFrames();
            }
            if (landed[tag] == 0 && std::fabs(at.x - hopped.x) < 0.01f &&
                std::fabs(at.y - hopped.y) < 0.01f) {
                landed[tag] = stageFrames();
            }
        }
    }
    for (int tag = 1; tag <= kQueueLength; ++tag) {
        SCOPED_TRACE(tag);
        // Each woman sets off 19 frames after the one ahead, so tag 5 starts 76 frames after tag
        // 1.
        EXPECT_NEAR(setOff[tag] - setOff[1], 19 * (tag - 1), 1);
        // 0.9 s is 54 frames.
        EXPECT_NEAR(landed[tag] - setOff[tag], 54, 2);
    }
    EXPECT_NEAR(setOff[1], 20, 2);
    // The front woman's picture reaches the middle of the screen in her
    // fourth turn, and she is put back at the end of the queue.
    tessera::Sprite* front = stage->getQueuer(1)->getSprite();
    // This equals placeInQueue(5) on the 1136-wide window.
    const tessera::Vec2 queueEnd(-82.0f, 220.0f);
    // She counts as sent back once her x falls below her starting x.
    const int64_t back = firstStageFrameWhen([&] { return front->getPosition().x < placeInQueue(1).x; }, 300);
    // Each turn of five women takes 5 * 19 = 95 frames, so the fourth turn starts 285 frames in,
    // and she is moved back 18 frames into it.
    EXPECT_NEAR(back, setOff[1] + 3 * 5 * 19 + 18, 2);
    EXPECT_NEAR(front->getPosition().x, queueEnd.x, 20.0f);
    EXPECT_NEAR(front->getPosition().y, queueEnd.y, 20.0f);
}

TEST_F(ToiletSceneTest, TheManPacesToAndFroTurningAtEachEnd) {
    ToiletScene* stage = enterToilet();
    Chara* man = stage->getPacingMan();
    EXPECT_FALSE(man->getSprite()->isFlippedX());

    // 1 s to 100 right of the middle, 0.5 s there, and he turns (and sets
    // off back in the same frame).
    const int64_t turns = firstStageFrameWhen([&] { return man->getSprite()->isFlippedX(); }, 200);
    // 60 frames of walking plus 30 of waiting, turning on the 91st.
    EXPECT_NEAR(turns, 91, 2);
    // 668 is middle + 100 on the 1136-wide window, 100 left of his start at 768.
    EXPECT_NEAR(man->getPosition().x, 668.0f, 4.0f);
    const int64_t turnsBack = firstStageFrameWhen([&] { return !man->getSprite()->isFlippedX(); }, 200);
    EXPECT_NEAR(turnsBack - turns, 90, 2);
    // He walks back past his start, to 868, which is middle + 300.
    EXPECT_NEAR(man->getPosition().x, 868.0f, 4.0f);
    EXPECT_FLOAT_EQ(man->getPosition().y, 220.0f);
}

TEST_F(ToiletSceneTest, TheWomanWalksIntoTheMiddlePausesAndTurnsToLeaveWhichStartsTheAct) {
    ToiletScene* stage = enterToilet();
    Chara* woman = stage->getWoman();
    const tessera::Vec2 start = woman->getPosition();

    // She sets off 3 to 7 s in, and stands behind the stripe 2 s later.
    const int64_t setsOff = firstStageFrameWhen([&] { return !woman->getPosition().equals(start); }, 500);
    EXPECT_GE(setsOff, 180);
    // 3 s is 180 frames, and 7 s is 420 plus a few frames of slack.
    EXPECT_LE(setsOff, 424);
    const tessera::Vec2 middle(568.0f, 390.0f);
    const int64_t stands = firstStageFrameWhen([&] { return woman->getPosition().equals(middle); }, 200);
    // 2 s is 120 frames.
    EXPECT_NEAR(stands - setsOff, 120, 2);
    EXPECT_FALSE(woman->getSprite()->isFlippedX());
    EXPECT_TRUE(acts().empty());

    // 1 s later she turns, and the act counts from the next frame.
    ASSERT_TRUE(runUntil([&] { return woman->getSprite()->isFlippedX(); }, 100));
    const int64_t turns = stageFrames();
    EXPECT_NEAR(turns - stands, 60, 2);
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    // The act is logged the frame after she turns.
    EXPECT_EQ(acts()[0].frame - entered, turns + 1);
    // She leaves for the lower right in 3 s, as long as the limit.
    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 200));
    EXPECT_NEAR(stageFrames() - turns, 180, 2);
    // Her 180-frame walk ends at the lower right, below the window.
    EXPECT_NEAR(woman->getPosition().x, 1363.2f, 10.0f);
    EXPECT_NEAR(woman->getPosition().y, -100.0f, 10.0f);
}

TEST_F(ToiletSceneTest, TheWomanTouchedBehindTheStripeBeforeSheTurnsStopsThereAndNeverActs) {
    ToiletScene* stage = enterToilet();
    Chara* woman = stage->getWoman();
    Chara* man = stage->getPacingMan();
    const tessera::Vec2 middle(568.0f, 390.0f);
    ASSERT_TRUE(runUntil([&] { return woman->getPosition().equals(middle); }, 500));
    // This lands 30 frames into her 60-frame pause.
    runFrames(30);

    touch(womanPoint(stage));

    expectRankEAndOneKnock(kStageToilet);
    const tessera::Vec2 manStopped = man->getPosition();
    // Nothing moves for 200 frames after the hit.
    runFrames(200);
    EXPECT_TRUE(woman->getPosition().equals(middle));
    EXPECT_TRUE(man->getPosition().equals(manStopped));
    EXPECT_TRUE(acts().empty());
}

TEST_F(ToiletSceneTest, TheWomanTouchedAsSheLeavesStopsWithTheManAndTheCounter) {
    ToiletScene* stage = enterToilet();
    Chara* woman = stage->getWoman();
    // This waits until the act's counter reads 30.
    ASSERT_TRUE(runUntilCounterReads(30));

    // The touch lands 100 above the middle of her picture and still hits her.
    touch(middleOf(woman) + tessera::Vec2(0.0f, 100.0f));

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "A");
    const tessera::Vec2 stopped = woman->getPosition();
    const tessera::Vec2 manStopped = stage->getPacingMan()->getPosition();
    runFrames(30);
    EXPECT_TRUE(woman->getPosition().equals(stopped));
    EXPECT_TRUE(stage->getPacingMan()->getPosition().equals(manStopped));
    // The counter keeps the value it had at the hit.
    EXPECT_EQ(stage->getFrameCounter(), 30);
}

}  // namespace
