#include "game/stages/TissueScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::showsPicture;

constexpr int kServedTag = 3;
constexpr int kRefusedTag = 99;

class TissueSceneTest : public testing_support::StageFixture {
protected:
    // A fresh stage whose passers-by are dressed as the seed draws.
    TissueScene* enterTissue(unsigned int seed) {
        TissueScene* stage = enterStage<TissueScene>(kStageTissue);
        tessera::RandomGenerator::shared().reseed(seed);
        return stage;
    }

    // In front of the man: up to 300 left of him.
    static bool isBeforeTheMan(TissueScene* stage, Chara* girl) {
        const float man = stage->getMan()->getPosition().x;
        return girl->getPosition().x > man - 300.0f && girl->getPosition().x < man;
    }

    // The first frame in which the passer-by is back on the left, starting
    // her next pass.
    int64_t firstFrameBackOnTheLeft(Chara* girl) {
        float before = girl->getPosition().x;
        return firstStageFrameWhen([&] {
            const bool back = girl->getPosition().x < before;
            before = girl->getPosition().x;
            return back;
        });
    }

    static bool manHandsOut(TissueScene* stage) {
        return showsPicture(stage->getMan()->getSprite(), "tissueMan02.png");
    }
};

class TissueLayoutTest : public testing_support::OnStageScreen<TissueSceneTest> {};

TEST_P(TissueLayoutTest, TheManStandsBesideHisBoxAndTheTwoPassersByWaitOffTheScreenOnTheLeft) {
    TissueScene* stage = enterTissue(1);
    ASSERT_NE(stage, nullptr);

    std::vector<Chara*> characters;
    for (tessera::Node* child : stage->getChildren()) {
        if (auto* chara = dynamic_cast<Chara*>(child)) {
            characters.push_back(chara);
        }
    }
    ASSERT_EQ(characters.size(), 4u);
    Chara* box = characters[0];
    EXPECT_EQ(box->getImageName(), "tissueBox.png");
    EXPECT_EQ(box->getTag(), 0);
    EXPECT_FALSE(box->isCulprit());
    EXPECT_TRUE(box->getPosition().equals(tessera::Vec2(middle() + 350.0f, 360.0f)));
    EXPECT_EQ(characters[1], stage->getMan());
    EXPECT_EQ(stage->getMan()->getImageName(), "tissueMan01.png");
    EXPECT_EQ(stage->getMan()->getTag(), 1);
    EXPECT_TRUE(stage->getMan()->isCulprit());
    EXPECT_TRUE(stage->getMan()->getPosition().equals(tessera::Vec2(middle() + 200.0f, 420.0f)));
    EXPECT_EQ(characters[2], stage->getPasserByA());
    EXPECT_EQ(characters[3], stage->getPasserByB());
    const char* pictures[] = {"tissue_girl1.png", "tissue_girl2.png"};
    for (int index = 0; index < 2; ++index) {
        Chara* girl = characters[2 + index];
        EXPECT_EQ(girl->getImageName(), pictures[index]);
        EXPECT_EQ(girl->getTag(), 2 + index);
        EXPECT_FALSE(girl->isCulprit());
        EXPECT_TRUE(girl->getPosition().equals(tessera::Vec2(-568.0f, 320.0f)));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TissueLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

// Seed 3 dresses the passes A, B, A, B, A as "tissue_girl2.png", refused,
// "tissue_girl2.png", "tissue_girl1.png", "tissue_girl2.png".
TEST_F(TissueSceneTest, PassersByCrossEveryFourSecondsTwoApartAndTheFirstRefusedInFrontOfTheManStartsTheAct) {
    TissueScene* stage = enterTissue(3);
    Chara* a = stage->getPasserByA();
    Chara* b = stage->getPasserByB();

    // A sets off at once, dressed for her first pass.
    runFrame();
    EXPECT_EQ(a->getTag(), kServedTag);
    EXPECT_TRUE(showsPicture(a->getSprite(), "tissue_girl2.png"));
    EXPECT_EQ(b->getTag(), 3);
    // She comes before the man 2.3 s in, and he hands her a tissue until she
    // has passed him.
    const int64_t aBefore = firstStageFrameWhen([&] { return isBeforeTheMan(stage, a); });
    EXPECT_NEAR(aBefore, 139, 2);
    EXPECT_TRUE(manHandsOut(stage));
    const int64_t aPassed = firstStageFrameWhen([&] { return !isBeforeTheMan(stage, a); });
    EXPECT_NEAR(aPassed - aBefore, 40, 1);
    EXPECT_FALSE(manHandsOut(stage));

    // Each pass takes 4 s: A is back at the left, dressed anew.
    const int64_t aBack = firstFrameBackOnTheLeft(a);
    EXPECT_NEAR(aBack, 241, 2);
    EXPECT_LT(a->getPosition().x, -560.0f);
    EXPECT_EQ(a->getTag(), kServedTag);
    EXPECT_TRUE(showsPicture(a->getSprite(), "tissue_girl2.png"));

    // B set off 2 s after A, refused; the man gives her nothing, and the act
    // begins as she comes before him.
    EXPECT_EQ(b->getTag(), kRefusedTag);
    EXPECT_TRUE(showsPicture(b->getSprite(), "tissue_girl_ugly.png"));
    EXPECT_FLOAT_EQ(b->getPosition().y, 320.0f);
    const int64_t bBefore = firstStageFrameWhen([&] { return isBeforeTheMan(stage, b); });
    EXPECT_NEAR(bBefore - aBefore, 120, 1);
    EXPECT_FALSE(manHandsOut(stage));
    EXPECT_EQ(stage->getFrameCounter(), -1);
    runFrame();
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, bBefore + 1);
    EXPECT_EQ(stage->getFrameCounter(), 0);

    const int64_t bBack = firstFrameBackOnTheLeft(b);
    EXPECT_NEAR(bBack - aBack, 120, 1);
    EXPECT_EQ(b->getTag(), kServedTag);
    EXPECT_TRUE(showsPicture(b->getSprite(), "tissue_girl1.png"));
    // Later refusals start nothing more.
    runUntil([&] { return !ranks().empty(); }, 400);
    EXPECT_EQ(acts().size(), 1u);
}

TEST_F(TissueSceneTest, OneTouchWhereAPasserByWalksInFrontOfTheManKnocksThemBothAwayHerFirst) {
    TissueScene* stage = enterTissue(3);
    Chara* a = stage->getPasserByA();
    ASSERT_TRUE(runUntil([&] { return a->getPosition().x > 735.0f; }, 200));

    touch(tessera::Vec2(a->getPosition().x, 400.0f));

    const std::vector<testing_support::LoggedEvent> knocked = knocks();
    ASSERT_EQ(knocked.size(), 2u);
    EXPECT_EQ(knocked[0].text("image"), "tissue_girl1.png");
    EXPECT_EQ(knocked[1].text("image"), "tissueMan01.png");
    EXPECT_EQ(knocked[1].text("culprit"), "true");
    EXPECT_EQ(childSpritesShowing(stage, "attack.png").size(), 2u);
    // The served passer-by started nothing: rank E.
    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "E");
    EXPECT_EQ(game.knockCount, 2);
}

TEST_F(TissueSceneTest, AKnockedPasserByWalksOnWithoutHerPictureAndStillStartsTheActWhenRefused) {
    TissueScene* stage = enterTissue(3);
    Chara* a = stage->getPasserByA();
    runUntilStageFrame(100);
    touch(a);
    ASSERT_TRUE(a->isKnocked());
    // Seed 2 dresses B served, then A refused on her second pass.
    tessera::RandomGenerator::shared().reseed(2);

    firstFrameBackOnTheLeft(a);
    EXPECT_EQ(a->getTag(), kRefusedTag);
    EXPECT_LT(a->getPosition().x, -560.0f);
    EXPECT_TRUE(acts().empty());
    ASSERT_TRUE(runUntil([&] { return !acts().empty(); }, 200));
    EXPECT_TRUE(isBeforeTheMan(stage, a));
    EXPECT_TRUE(a->isDone());
    // Touched where her picture would be, she is not hit again.
    touch(tessera::Vec2(a->getPosition().x, 320.0f));
    EXPECT_EQ(knocks().size(), 1u);
}

TEST_F(TissueSceneTest, TheBoxOfTissuesIsNeverHit) {
    TissueScene* stage = enterTissue(1);
    Chara* box = nullptr;
    for (tessera::Node* child : stage->getChildren()) {
        auto* chara = dynamic_cast<Chara*>(child);
        if (chara != nullptr && chara->getTag() == 0) {
            box = chara;
        }
    }
    ASSERT_NE(box, nullptr);

    for (int64_t frame : {30, 100}) {
        runUntilStageFrame(frame);
        touch(box);
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    }
    EXPECT_FALSE(box->isKnocked());
    EXPECT_TRUE(knocks().empty());
}

}  // namespace
