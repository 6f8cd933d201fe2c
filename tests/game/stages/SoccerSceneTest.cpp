#include "game/stages/SoccerScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;

// The players' pictures are 110 x 200.
constexpr float kPlayerWidth = 110.0f;
constexpr float kPlayerHeight = 200.0f;
constexpr float kStep = 0.75f * kPlayerWidth;

class SoccerSceneTest : public testing_support::StageFixture {
protected:
    SoccerScene* enterSoccer() { return enterStage<SoccerScene>(kStageSoccer); }

    static Chara* tagged(SoccerScene* stage, int tag) {
        return dynamic_cast<Chara*>(stage->getChildByTag(tag));
    }

    static tessera::Vec2 backRowPlace(int index) {
        return tessera::Vec2(568.0f + kStep * index, 320.0f + kPlayerHeight / 2 - 25.0f * index);
    }

    static tessera::Vec2 frontRowPlace(int index) {
        return tessera::Vec2(568.0f - 85.0f + kStep * index, 320.0f + 30.0f - 25.0f * index);
    }

    // The first stage frame in which the player stands at the place.
    int64_t arrival(Chara* player, const tessera::Vec2& place) {
        return firstStageFrameWhen([&] { return player->getSprite()->getPosition().equals(place); }, 400);
    }
};

TEST_F(SoccerSceneTest, TheTeamWalksInFrontRowFirstAndLinesUpInTwoSlantingRowsBehindTheBall) {
    SoccerScene* stage = enterSoccer();
    ASSERT_NE(stage, nullptr);
    const std::vector<tessera::Sprite*> footers = childSpritesShowing(stage, "footerRect.png");
    ASSERT_EQ(footers.size(), 1u);
    EXPECT_TRUE(footers[0]->getPosition().equals(tessera::Vec2(568.0f, 200.0f)));
    EXPECT_EQ(footers[0]->getLocalZOrder(), 1);

    int culprits = 0;
    int keepers = 0;
    for (int index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        Chara* player = tagged(stage, index);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getLocalZOrder(), 9);
        EXPECT_TRUE(player->getPosition().equals(tessera::Vec2::ZERO));
        EXPECT_TRUE(
            player->getSprite()->getPosition().equals(backRowPlace(index) + tessera::Vec2(1136.0f, 0.0f)));
        const std::string& picture = player->getImageName();
        EXPECT_EQ(player->isCulprit(), picture == "oyajiPlayer.png");
        EXPECT_TRUE(picture == "oyajiPlayer.png" || picture == "goalKeeper.png" || picture == "player.png");
        culprits += player->isCulprit() ? 1 : 0;
        keepers += picture == "goalKeeper.png" ? 1 : 0;
    }
    EXPECT_EQ(culprits, 1);
    EXPECT_EQ(keepers, 1);
    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        Chara* player = tagged(stage, 5 + index);
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->getImageName(), "frontPlayer.png");
        EXPECT_FALSE(player->isCulprit());
        EXPECT_EQ(player->getLocalZOrder(), 10);
        EXPECT_TRUE(
            player->getSprite()->getPosition().equals(frontRowPlace(index) + tessera::Vec2(1136.0f, 0.0f)));
    }
    Chara* ball = tagged(stage, 11);
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->getImageName(), "ball.png");
    EXPECT_EQ(ball->getLocalZOrder(), 10);
    EXPECT_TRUE(ball->getSprite()->getPosition().equals(tessera::Vec2(268.0f, 260.0f)));

    // Front player j sets off (6 - j) x 0.3 s in, back player i (11 - i) x
    // 0.3 s in, and each walks for 0.4 s; the last step of a chain of
    // actions comes a frame or two after its nominal time.
    EXPECT_EQ(arrival(tagged(stage, 10), frontRowPlace(5)), 43);
    EXPECT_EQ(arrival(tagged(stage, 5), frontRowPlace(0)), 133);
    EXPECT_EQ(arrival(tagged(stage, 4), backRowPlace(4)), 152);
    EXPECT_EQ(arrival(tagged(stage, 0), backRowPlace(0)), 224);
}

TEST_F(SoccerSceneTest, EachPlayerHopsInPlaceOnceArrived) {
    SoccerScene* stage = enterSoccer();
    ASSERT_NE(stage, nullptr);
    tessera::Sprite* player = tagged(stage, 10)->getSprite();
    const int64_t arrived = arrival(tagged(stage, 10), frontRowPlace(5));

    // Every 0.3 s: 0.2 s still, up 10 and back in 0.1 s.
    std::vector<int64_t> hops;
    float highest = 0.0f;
    bool up = false;
    while (stageFrames() < arrived + 60) {
        runFrame();
        const float rise = player->getPosition().y - frontRowPlace(5).y;
        ASSERT_GE(rise, -0.01f);
        ASSERT_LE(rise, 10.01f);
        highest = std::max(highest, rise);
        if (!up && rise > 5.0f) {
            hops.push_back(stageFrames());
        }
        up = rise > 5.0f;
    }
    EXPECT_NEAR(highest, 10.0f, 0.01f);
    ASSERT_EQ(hops.size(), 3u);
    EXPECT_NEAR(hops[1] - hops[0], 18, 1);
    EXPECT_NEAR(hops[2] - hops[1], 18, 1);
    EXPECT_EQ(player->getPosition().x, frontRowPlace(5).x);
}

// The arrival's last callback makes him hop and so stops every action of
// his sprite, the sequence that calls it included; the callback after it in
// that sequence, which starts the act, must still run in the same step, or
// the stage would have neither a counter nor an end.
TEST_F(SoccerSceneTest, TheCulpritsArrivalStartsTheActInTheFrameHeTakesHisPlaceThoughHisHopStopsTheSequence) {
    ASSERT_NE(enterSoccer(), nullptr);
    Chara* culprit = this->culprit();
    ASSERT_NE(culprit, nullptr);
    const int index = culprit->getTag();
    const tessera::Vec2 place = backRowPlace(index);

    const int64_t arrived = arrival(culprit, place);

    // Nominally (11 - i) x 0.3 + 0.4 s.
    EXPECT_GE(arrived, (11 - index) * 18 + 24);
    EXPECT_LE(arrived, (11 - index) * 18 + 26);
    EXPECT_TRUE(acts().empty());
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, arrived + 1);
    EXPECT_EQ(acts()[0].number("stage"), kStageSoccer);
    // He hops like the others.
    EXPECT_TRUE(runUntil([&] { return culprit->getSprite()->getPosition().y == place.y + 10.0f; }, 30));
}

TEST_F(SoccerSceneTest, TheCulpritTouchedAsHeWalksInIsKnockedAwayBeforeHisActWhichThenNeverStarts) {
    ASSERT_NE(enterSoccer(), nullptr);
    Chara* culprit = this->culprit();
    ASSERT_NE(culprit, nullptr);
    // On the screen, still walking.
    ASSERT_TRUE(runUntil([&] { return culprit->getSprite()->getPosition().x < 1100.0f; }, 400));
    ASSERT_TRUE(acts().empty());

    touch(culprit);

    expectRankEAndOneKnock(kStageSoccer);
    ASSERT_EQ(rankPictures().size(), 1u);
    EXPECT_TRUE(testing_support::showsPicture(rankPictures()[0], "e.png"));
    ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
    EXPECT_TRUE(acts().empty());
}

TEST_F(SoccerSceneTest, WhereAFrontPlayerStandsBeforeABackPlayerTheBackPlayerWithTheLowerTagIsHit) {
    SoccerScene* stage = enterSoccer();
    ASSERT_NE(stage, nullptr);
    const int culpritIndex = culprit()->getTag();
    const int index = culpritIndex == 0 ? 1 : 0;
    Chara* back = tagged(stage, index);
    Chara* front = tagged(stage, 5 + index + 1);
    runUntilStageFrame(240);
    // Within both boxes, whichever way they hop.
    const tessera::Vec2 point(backRowPlace(index).x - 2.5f, 380.0f - 25.0f * index);
    ASSERT_TRUE(front->hitTest(point));
    ASSERT_TRUE(back->hitTest(point));

    touch(point);

    EXPECT_TRUE(back->isKnocked());
    EXPECT_FALSE(front->isKnocked());
    ASSERT_EQ(knocks().size(), 1u);
    EXPECT_EQ(knocks()[0].text("image"), back->getImageName());
    EXPECT_TRUE(ranks().empty());
}

}  // namespace
