#include "game/stages/HeroScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::LoggedEvent;
using testing_support::showsPicture;

constexpr int kMonsters = 8;

// Every action's first step only shows its start, and chained actions come
// a frame or two after their nominal times: in stage frames, the bubbles at
// 1.8 s (109), the transformation from 3.8 s, the attack at 4.8 s (the
// counter's first count in frame 291) and the hero's knock at 4.9 s (296).
constexpr int64_t kFirstBubble = 109;
constexpr int64_t kFirstCount = 291;
constexpr int64_t kHeroKnocked = 296;

struct MonsterPlace {
    const char* picture;
    float fromMiddle;
    float y;
    int z;
    // The stage frame it lands in: 0.2 s after its drop delay.
    int64_t lands;
};

// Monster with tag i + 1; y = 0.1 h + 60 (row + 1).
constexpr MonsterPlace kPlaces[kMonsters] = {
    {"kaijin_right.png", -110.0f, 124.0f, 4, 37}, {"kaijin_right.png", -260.0f, 184.0f, 3, 61},
    {"kaijin_right.png", -140.0f, 244.0f, 2, 85}, {"kaijin_right.png", -290.0f, 304.0f, 1, 13},
    {"kaijin_left.png", 110.0f, 124.0f, 4, 49},   {"kaijin_left.png", 260.0f, 184.0f, 3, 73},
    {"kaijin_left.png", 140.0f, 244.0f, 2, 97},   {"kaijin_left.png", 290.0f, 304.0f, 1, 25},
};

class HeroSceneTest : public testing_support::StageFixture {
protected:
    HeroScene* enterHero() { return enterStage<HeroScene>(kStageHero); }

    // The stage entered a second later each time until its culprit is one of
    // the two monsters that land within 0.4 s.
    HeroScene* enterHeroWithAnEarlyCulprit() {
        for (int attempt = 0; attempt < 30; ++attempt) {
            HeroScene* stage = enterHero();
            const int tag = culprit()->getTag();
            if (tag == 4 || tag == 8) {
                return stage;
            }
            runFrames(60);
        }
        ADD_FAILURE() << "no early culprit";
        return nullptr;
    }

    std::vector<std::string> effects() const { return audio.callsStartingWith("playEffect"); }

    // The picture the hero shows, 1 to 8.
    static int heroPicture(HeroScene* stage) {
        for (int picture = 1; picture <= 8; ++picture) {
            if (showsPicture(stage->getHero()->getSprite(), "hero" + std::to_string(picture) + ".png")) {
                return picture;
            }
        }
        return 0;
    }
};

class HeroLayoutTest : public testing_support::OnStageScreen<HeroSceneTest> {};

TEST_P(HeroLayoutTest, EightMonstersDropInTurnIntoTwoColumnsBesideTheHeroAndTremble) {
    HeroScene* stage = enterHero();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(director->getWinSize().width, GetParam().width);

    Chara* hero = stage->getHero();
    EXPECT_EQ(hero->getImageName(), "hero1.png");
    EXPECT_TRUE(hero->getPosition().equals(tessera::Vec2(middle(), 420.0f)));
    EXPECT_EQ(hero->getLocalZOrder(), 1);
    EXPECT_EQ(hero->getTag(), -1);
    EXPECT_FALSE(hero->isCulprit());

    int culprits = 0;
    for (int tag = 1; tag <= kMonsters; ++tag) {
        SCOPED_TRACE(tag);
        Chara* monster = stage->getMonster(tag);
        ASSERT_NE(monster, nullptr);
        const MonsterPlace& place = kPlaces[tag - 1];
        EXPECT_EQ(monster->getImageName(), place.picture);
        EXPECT_EQ(monster->getLocalZOrder(), place.z);
        EXPECT_TRUE(monster->getSprite()->getPosition().equals(tessera::Vec2::ZERO));
        EXPECT_TRUE(
            monster->getPosition().equals(tessera::Vec2(middle() + place.fromMiddle, place.y + 700.0f)));
        culprits += monster->isCulprit() ? 1 : 0;
    }
    EXPECT_EQ(culprits, 1);

    // Landed: within half a point of its place.
    std::vector<int64_t> landings(kMonsters, -1);
    while (stageFrames() < 100) {
        runFrame();
        for (int tag = 1; tag <= kMonsters; ++tag) {
            const float aboveItsPlace = stage->getMonster(tag)->getPosition().y - kPlaces[tag - 1].y;
            if (landings[tag - 1] < 0 && aboveItsPlace < 0.5f) {
                landings[tag - 1] = stageFrames();
            }
        }
    }
    for (int tag = 1; tag <= kMonsters; ++tag) {
        EXPECT_EQ(landings[tag - 1], kPlaces[tag - 1].lands) << tag;
    }
    // Then all of them tremble, up to 3 to the right of their places.
    for (int frame = 0; frame < 60; ++frame) {
        runFrame();
        for (int tag = 1; tag <= kMonsters; ++tag) {
            const tessera::Vec2 at = stage->getMonster(tag)->getPosition();
            const float fromPlace = at.x - (middle() + kPlaces[tag - 1].fromMiddle);
            ASSERT_GE(fromPlace, -0.01f) << tag;
            ASSERT_LE(fromPlace, 3.01f) << tag;
            ASSERT_FLOAT_EQ(at.y, kPlaces[tag - 1].y) << tag;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HeroLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(HeroSceneTest, TheHeroSpeaksCallsAndTransformsUntilTheCulpritJumpsAtHimAndKnocksHimAway) {
    HeroScene* stage = enterHero();
    Chara* attacker = culprit();
    ASSERT_NE(attacker, nullptr);
    const tessera::Vec2 attackerPlace(568.0f + kPlaces[attacker->getTag() - 1].fromMiddle,
                                      kPlaces[attacker->getTag() - 1].y);

    // Both bubbles come at 1.8 s, the second unseen (scale 0) for 2 s more;
    // each pops to 1.2, settles at 1.0 and hides a second later.
    EXPECT_EQ(firstStageFrameWhen([&] { return !childSpritesShowing(stage, "hero_f0.png").empty(); }),
              kFirstBubble);
    tessera::Sprite* line = childSpritesShowing(stage, "hero_f0.png")[0];
    ASSERT_EQ(childSpritesShowing(stage, "hero_f1.png").size(), 1u);
    tessera::Sprite* call = childSpritesShowing(stage, "hero_f1.png")[0];
    EXPECT_TRUE(line->getPosition().equals(tessera::Vec2(568.0f - 240.0f, 560.0f)));
    EXPECT_TRUE(call->getPosition().equals(tessera::Vec2(568.0f + 240.0f, 560.0f)));
    EXPECT_EQ(line->getLocalZOrder(), 0);
    EXPECT_EQ(line->getScale(), 0.0f);
    runFrames(6);
    EXPECT_FLOAT_EQ(line->getScale(), 1.2f);
    runFrames(6);
    EXPECT_FLOAT_EQ(line->getScale(), 1.0f);
    EXPECT_EQ(firstStageFrameWhen([&] { return !line->isVisible(); }), kFirstBubble + 72);
    EXPECT_EQ(call->getScale(), 0.0f);
    EXPECT_EQ(firstStageFrameWhen([&] { return call->getScale() > 0.0f; }), kFirstBubble + 120);
    EXPECT_EQ(heroPicture(stage), 1);

    // The transformation: a picture every 0.2 s from 3.8 s.
    const int64_t pictures[] = {242, 253, 265, 277, 289};
    for (int picture = 2; picture <= 6; ++picture) {
        SCOPED_TRACE(picture);
        EXPECT_EQ(firstStageFrameWhen([&] { return heroPicture(stage) == picture; }), pictures[picture - 2]);
    }
    EXPECT_TRUE(acts().empty());
    EXPECT_TRUE(effects().empty());

    // The attack: the counter counts, and the culprit stops trembling and
    // jumps at the hero, landing on him 0.2 s later.
    runUntilStageFrame(kFirstCount - 1);
    EXPECT_TRUE(acts().empty());
    const tessera::Vec2 setOff = attacker->getPosition();
    EXPECT_NEAR(setOff.x, attackerPlace.x, 3.01f);
    EXPECT_FLOAT_EQ(setOff.y, attackerPlace.y);
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(stage->getFrameCounter(), 0);
    EXPECT_GT(attacker->getPosition().y, setOff.y);
    EXPECT_EQ(
        firstStageFrameWhen([&] { return attacker->getPosition().equals(stage->getHero()->getPosition()); }),
        kFirstCount + 11);
    EXPECT_FALSE(attacker->isKnocked());
    runFrames(30);
    EXPECT_TRUE(attacker->getPosition().equals(stage->getHero()->getPosition()));

    // As he lands the hero is struck, flies off with the picture he had come
    // to, and counts as a knock of the course.
    const std::vector<LoggedEvent> knocked = knocks();
    ASSERT_EQ(knocked.size(), 1u);
    EXPECT_EQ(knocked[0].frame - entered, kHeroKnocked);
    EXPECT_EQ(knocked[0].text("image"), "hero1.png");
    EXPECT_EQ(knocked[0].text("culprit"), "false");
    EXPECT_EQ(game.knockCount, 1);
    EXPECT_TRUE(stage->getHero()->isDone());
    EXPECT_EQ(heroPicture(stage), 6);
    EXPECT_EQ(effects(), std::vector<std::string>({"playEffect b.aif", "playEffect b.aif"}));
    EXPECT_TRUE(ranks().empty());
}

struct CulpritTouchCase {
    const char* when;
    // The stage frame after which the culprit is touched.
    int64_t frame;
    const char* rank;
    // The course's knocks once the stage has given way to the next card.
    int knocks;
};

// The hero's knock counts whenever the stage is still there 4.9 s in: the
// end of a stage keeps it for 4.5 s after the touch.
TEST_F(HeroSceneTest, TheHerosKnockCountsUnlessTheCulpritIsTouchedInTheFirstFewFrames) {
    const CulpritTouchCase cases[] = {
        {"as he drops in", 20, "E", 1},
        {"trembling", 180, "E", 2},
        {"landing on the hero", kFirstCount + 11, "S", 2},
    };
    for (const CulpritTouchCase& touchCase : cases) {
        SCOPED_TRACE(touchCase.when);
        const int knocksBefore = game.knockCount;
        const size_t ranksBefore = ranks().size();
        HeroScene* stage = enterHeroWithAnEarlyCulprit();
        ASSERT_NE(stage, nullptr);
        runUntilStageFrame(touchCase.frame);

        touch(culprit());

        ASSERT_EQ(ranks().size(), ranksBefore + 1);
        EXPECT_EQ(ranks().back().text("rank"), touchCase.rank);
        ASSERT_TRUE(runUntil([&] { return runningLayer() == "WhiteTransScene"; }, 400));
        EXPECT_EQ(game.knockCount - knocksBefore, touchCase.knocks);
        EXPECT_EQ(ranks().size(), ranksBefore + 1);
    }
}

TEST_F(HeroSceneTest, TheHeroCannotBeTouchedAndAKnockedMonsterLeavesItsNodeTrembling) {
    HeroScene* stage = enterHero();
    runUntilStageFrame(120);

    touch(stage->getHero());

    EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    EXPECT_FALSE(stage->getHero()->isKnocked());
    EXPECT_TRUE(knocks().empty());

    Chara* monster = stage->getMonster(culprit()->getTag() % kMonsters + 1);
    touch(monster);
    EXPECT_TRUE(monster->isKnocked());
    EXPECT_EQ(game.knockCount, 1);
    const float x = monster->getPosition().x;
    runFrames(2);
    EXPECT_NE(monster->getPosition().x, x);
    EXPECT_TRUE(ranks().empty());
}

}  // namespace
