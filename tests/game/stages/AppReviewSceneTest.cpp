/*
 * Plays the review stage through the stage fixture: a small phone slides away, a large phone
 * slides up, and four comments slide into it one after another. One of the comments is the
 * culprit. The tests check the layout on every stage screen, when the act and rank events are
 * logged, a rank E for touching the culprit too early, decoys flying off when knocked, and that
 * the phones take no hits. Frame numbers are stage frames counted from entering.
 */
#include "game/stages/AppReviewScene.h"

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

// The large phone is 562 x 1620, a comment 500 x 110.
constexpr float kPhoneHalfWidth = 281.0f;
// Half of the large phone's 1620 height, used to go from phone space to world space.
constexpr float kPhoneHalfHeight = 810.0f;
constexpr float kCommentHeight = 110.0f;

class AppReviewSceneTest : public testing_support::StageFixture {
protected:
    AppReviewScene* enterAppReview() { return enterStage<AppReviewScene>(kStageReview); }

    // Comments are children of the large phone, tagged 0 to 3 by slot; before they are added the
    // lookup gives null.
    static Chara* comment(AppReviewScene* stage, int slot) {
        return dynamic_cast<Chara*>(stage->getLargePhone()->getChildByTag(slot));
    }

    // The comment's place in the phone's space.
    static tessera::Vec2 commentPlace(int slot) {
        // Worked numbers: slot 0 is at y 640 - 30 - 110 + 650 = 1150, and slot 3 is at 820, 110
        // apart.
        return tessera::Vec2(kPhoneHalfWidth, 640.0f - 30.0f - (slot + 1) * kCommentHeight + 650.0f);
    }

    // The first stage frame in which the comments are there.
    int64_t commentsShown(AppReviewScene* stage) {
        // Gives up after 200 frames.
        return firstStageFrameWhen([&] { return comment(stage, 0) != nullptr; }, 200);
    }
};

class AppReviewLayoutTest : public testing_support::OnStageScreen<AppReviewSceneTest> {};

TEST_P(AppReviewLayoutTest, ASmallPhoneGivesWayToALargeOneAndFourCommentsSlideIntoItOneAfterAnother) {
    AppReviewScene* stage = enterAppReview();
    ASSERT_NE(stage, nullptr);
    const float middle = this->middle();
    // Confirms the parameter really set the window width before any position is checked.
    ASSERT_EQ(director->getWinSize().width, GetParam().width);
    const std::vector<tessera::Sprite*> smallPhones = childSpritesShowing(stage, "smallSp.png");
    ASSERT_EQ(smallPhones.size(), 1u);
    tessera::Sprite* smallPhone = smallPhones[0];
    tessera::Sprite* largePhone = stage->getLargePhone();
    EXPECT_TRUE(testing_support::showsPicture(largePhone, "largeSp.png"));
    EXPECT_TRUE(smallPhone->getPosition().equals(tessera::Vec2(middle + 75.0f, 220.0f)));
    const tessera::Vec2 phonePlace(middle + 170.0f, 178.0f);
    // The large phone starts 1000 below its resting place.
    EXPECT_TRUE(largePhone->getPosition().equals(phonePlace - tessera::Vec2(0.0f, 1000.0f)));

    // The small phone waits 1 s and slides 1000 down for 0.4 s, then the
    // large one slides up for 0.4 s.
    EXPECT_EQ(firstStageFrameWhen([&] { return smallPhone->getPosition().y < 220.0f; }), 61);
    EXPECT_EQ(firstStageFrameWhen([&] { return childSpritesShowing(stage, "smallSp.png").empty(); }), 85);
    EXPECT_EQ(firstStageFrameWhen([&] { return largePhone->getPosition().equals(phonePlace); }), 109);
    // The comments are added in the same frame the large phone comes to rest.
    EXPECT_EQ(commentsShown(stage), 109);

    int culprits = 0;
    std::vector<std::string> pictures;
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        Chara* shown = comment(stage, slot);
        ASSERT_NE(shown, nullptr);
        pictures.push_back(shown->getImageName());
        // The culprit is whichever slot shows comment2.png.
        EXPECT_EQ(shown->isCulprit(), shown->getImageName() == "comment2.png");
        culprits += shown->isCulprit() ? 1 : 0;
        EXPECT_TRUE(
            shown->getSprite()->getPosition().equals(commentPlace(slot) - tessera::Vec2(0.0f, 1000.0f)));
    }
    EXPECT_EQ(culprits, 1);
    // Sorted so the check holds whichever slot each picture lands in.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures,
              std::vector<std::string>({"comment1.png", "comment2.png", "comment3.png", "comment4.png"}));

    // Slot i settles 0.2 i + 0.2 s after they appear, at x 281 in the
    // phone, which puts it under the phone's middle on both screens.
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        Chara* shown = comment(stage, slot);
        // 0.2 s is 12 frames, so slot 0 settles near 121 and slot 3 near 157.
        EXPECT_NEAR(
            firstStageFrameWhen([&] { return shown->getSprite()->getPosition().equals(commentPlace(slot)); }),
            109 + 12 * (slot + 1), 2);
        const tessera::Vec2 inWorld = middleOf(shown);
        EXPECT_FLOAT_EQ(inWorld.x, phonePlace.x);
        // Worked number for slot 0: 178 - 810 + 1150 = 518.
        EXPECT_FLOAT_EQ(inWorld.y, phonePlace.y - kPhoneHalfHeight + commentPlace(slot).y);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AppReviewLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(AppReviewSceneTest, TheLimitRunsFromTheCommentsAppearanceAndTheCounterFromTheCulpritsSettling) {
    AppReviewScene* stage = enterAppReview();
    ASSERT_NE(stage, nullptr);
    const int64_t shown = commentsShown(stage);
    Chara* culprit = this->culprit();
    ASSERT_NE(culprit, nullptr);
    // The culprit's tag is its slot.
    const int slot = culprit->getTag();

    const int64_t settled =
        firstStageFrameWhen([&] { return culprit->getSprite()->getPosition().equals(commentPlace(slot)); });
    // No act is logged in the settling frame itself; it comes in the next.
    EXPECT_TRUE(acts().empty());
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, settled + 1);

    ASSERT_TRUE(runUntil([&] { return !ranks().empty(); }, 700));
    // The limit is 600 frames, 10 s, counted from the comments' appearance rather than from the
    // settling.
    EXPECT_NEAR(ranks()[0].frame - entered - shown, 600, 1);
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    // The rank's frame count runs from the frame after the act to the rank.
    EXPECT_EQ(ranks()[0].number("frames"), ranks()[0].frame - acts()[0].frame - 1);
}

TEST_F(AppReviewSceneTest, TheCulpritsCommentTouchedWhileItSlidesInGivesRankEAndNoCounter) {
    AppReviewScene* stage = enterAppReview();
    ASSERT_NE(stage, nullptr);
    commentsShown(stage);
    Chara* culprit = this->culprit();
    const tessera::Vec2 place = commentPlace(culprit->getTag());
    // Its middle over the bar, still sliding.
    ASSERT_TRUE(runUntil([&] { return middleOf(culprit).y > 100.0f; }, 60));
    // Confirms the touch lands before the culprit's comment has settled.
    ASSERT_FALSE(culprit->getSprite()->getPosition().equals(place));

    touch(culprit);

    expectRankEAndOneKnock(kStageReview);
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
    // The counter never started, so no act was logged.
    EXPECT_TRUE(acts().empty());
}

TEST_F(AppReviewSceneTest, AKnockedDecoyCommentFliesOffTheScreenAndTakesNoMoreTouches) {
    AppReviewScene* stage = enterAppReview();
    ASSERT_NE(stage, nullptr);
    // By frame 180 every comment has settled.
    runUntilStageFrame(180);
    for (int slot = 0; slot < 4; ++slot) {
        Chara* decoy = comment(stage, slot);
        if (decoy->isCulprit()) {
            continue;
        }
        SCOPED_TRACE(slot);
        const tessera::Vec2 where = middleOf(decoy);
        const size_t knocksBefore = knocks().size();

        touch(where);
        // Thirty-five frames let the knocked comment fly up out of sight.
        runFrames(35);

        ASSERT_TRUE(decoy->isDone());
        EXPECT_EQ(knocks().size(), knocksBefore + 1);
        EXPECT_EQ(decoy->getParent(), stage->getLargePhone());
        // Its lower edge is above the screen's top at 640.
        EXPECT_GT(middleOf(decoy).y - kCommentHeight / 2, 640.0f);
        // A second touch at the same spot hits nothing.
        touch(where);
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
        EXPECT_EQ(knocks().size(), knocksBefore + 1);
    }
    // One knock for each of the three decoys.
    EXPECT_EQ(game.knockCount, 3);
    EXPECT_TRUE(ranks().empty());
}

TEST_F(AppReviewSceneTest, ThePhonesAreNeverHit) {
    AppReviewScene* stage = enterAppReview();
    ASSERT_NE(stage, nullptr);
    // The small phone is touched at once, while it still stands in place.
    const tessera::Vec2 smallPhone = childSpritesShowing(stage, "smallSp.png")[0]->getPosition();
    touch(smallPhone);
    runUntilStageFrame(180);
    // The phone's frame, beside the comments.
    touch(stage->getLargePhone()->getPosition() + tessera::Vec2(kPhoneHalfWidth - 10.0f, 0.0f));

    EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    EXPECT_TRUE(knocks().empty());
}

}  // namespace
