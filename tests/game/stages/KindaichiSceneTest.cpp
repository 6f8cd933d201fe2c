/*
 * Checks the detective stage. It checks where the crowd and the detective stand, the detective's
 * line popping in, six suspect panels appearing one by one in a fixed slot order over a dark grey
 * backdrop, and touches refused while the stage is locked. It also checks rank E for a culprit
 * touched before the counter starts, which panel is hit where two boxes overlap, and knocked
 * panels flying off. A panel is found by its tag, 123 times its slot, so counting the tags that
 * resolve gives how many panels have appeared. takesTouchAt calls onTouchBegan directly to read
 * the stage's answer, while touch goes through the fixture.
 */
#include "game/stages/KindaichiScene.h"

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
#include "tessera/foundation/Touch.h"

namespace {

using testing_support::childSpritesShowing;
using testing_support::showsPicture;

// A panel's picture is 620 x 524, shown at half size; the crowd picture is
// 400 x 300.
constexpr float kPanelWidth = 620.0f;
constexpr float kPanelHeight = 524.0f;
// Panel i shows in slot kSlots[i - 1].
constexpr int kSlots[] = {1, 6, 4, 3, 5, 2};

class KindaichiSceneTest : public testing_support::StageFixture {
protected:
    KindaichiScene* enterKindaichi() { return enterStage<KindaichiScene>(kStageKindaichi); }

    static Chara* panelInSlot(KindaichiScene* stage, int slot) {
        // Returns null while the slot's panel has not been added, or if the child with that tag is
        // not a Chara.
        return dynamic_cast<Chara*>(stage->getChildByTag(123 * slot));
    }

    static int panelsShown(KindaichiScene* stage) {
        int shown = 0;
        for (int slot = 1; slot <= 6; ++slot) {
            // Panels appear one at a time, so the count of filled slots is the number shown so
            // far.
            shown += panelInSlot(stage, slot) != nullptr ? 1 : 0;
        }
        return shown;
    }

    // The stage's answer to a touch at the point, given straight to it.
    static bool takesTouchAt(KindaichiScene* stage, const tessera::Vec2& point) {
        tessera::Touch touch;
        // The stage's points have y up on a 640-high screen, and the touch is set with y measured
        // from the top.
        touch.setTouchInfo(7, point.x, 640.0f - point.y);
        return stage->onTouchBegan(&touch, nullptr);
    }

    // The slot's place on the 1136-wide screen.
    static tessera::Vec2 slotPlace(int slot) {
        const bool top = slot <= 3;
        const int column = top ? slot : slot - 3;
        // Slot 1 is at (1 * 315 - 60, 640 - 131 - 5) = (255, 504) and slot 2 is at (570, 504);
        // slot 4 is at (255, 131 + 105) = (236 for y), in the bottom row.
        return tessera::Vec2(column * (kPanelWidth / 2 + 5.0f) - 60.0f,
                             top ? 640.0f - kPanelHeight / 4 - 5.0f : kPanelHeight / 4 + 105.0f);
    }
};

class KindaichiLayoutTest : public testing_support::OnStageScreen<KindaichiSceneTest> {};

TEST_P(KindaichiLayoutTest, TheDetectiveSpeaksHisLineAndSixPanelsPopUpInTheirSlotsOverADarkBackdrop) {
    KindaichiScene* stage = enterKindaichi();
    ASSERT_NE(stage, nullptr);
    const float middle = this->middle();
    ASSERT_EQ(director->getWinSize().width, GetParam().width);

    // The crowd pictures are placed as if anchored at their lower left.
    const std::vector<tessera::Sprite*> crowd = childSpritesShowing(stage, "suspectedPersons.png");
    ASSERT_EQ(crowd.size(), 2u);
    EXPECT_TRUE(crowd[0]->getPosition().equals(tessera::Vec2(middle - 100.0f, 310.0f)));
    EXPECT_TRUE(crowd[1]->getPosition().equals(tessera::Vec2(middle - 150.0f, 170.0f)));
    const std::vector<tessera::Sprite*> detectives = childSpritesShowing(stage, "tantei01.png");
    ASSERT_EQ(detectives.size(), 1u);
    tessera::Sprite* detective = detectives[0];
    // The detective starts 1200 right of the middle, off screen, and slides to middle + 200 by
    // frame 91 (1.5 s).
    EXPECT_TRUE(detective->getPosition().equals(tessera::Vec2(middle + 1200.0f, 320.0f)));
    for (tessera::Sprite* picture : {crowd[0], crowd[1], detective}) {
        EXPECT_EQ(picture->getLocalZOrder(), 1);
    }

    // He slides in for 1.5 s and speaks 0.5 s later.
    EXPECT_EQ(firstStageFrameWhen(
                  [&] { return detective->getPosition().equals(tessera::Vec2(middle + 200.0f, 320.0f)); }),
              91);
    // Frame 121 is 0.5 s after he arrives, when the line's bubble appears at scale 0 and the
    // detective switches picture.
    EXPECT_EQ(firstStageFrameWhen([&] { return !childSpritesShowing(stage, "serihu.png").empty(); }), 121);
    tessera::Sprite* line = childSpritesShowing(stage, "serihu.png")[0];
    EXPECT_TRUE(line->getPosition().equals(tessera::Vec2(middle, 510.0f)));
    EXPECT_EQ(line->getLocalZOrder(), 0);
    EXPECT_EQ(line->getScale(), 0.0f);
    EXPECT_TRUE(showsPicture(detective, "tantei02.png"));
    runFrames(6);
    EXPECT_FLOAT_EQ(line->getScale(), 1.2f);
    runFrames(6);
    EXPECT_FLOAT_EQ(line->getScale(), 1.0f);

    // Panel i pops up 3.5 + 0.3 (i - 1) s in, each chain of actions a frame
    // longer than its nominal time; each pop sounds.
    audio.calls.clear();
    std::vector<int64_t> shown;
    for (int panel = 1; panel <= 6; ++panel) {
        shown.push_back(firstStageFrameWhen([&] { return panelsShown(stage) == panel; }));
        ASSERT_NE(panelInSlot(stage, kSlots[panel - 1]), nullptr) << panel;
    }
    // 3.5 s is frame 210 plus two, and each later panel comes 19 frames on (0.3 s is 18 frames,
    // plus one).
    EXPECT_EQ(shown, std::vector<int64_t>({212, 231, 250, 269, 288, 307}));
    tessera::Node* backdrop = testing_support::childWithLocalZ(stage, 5);
    // The backdrop is the child at z-order 5, a LayerColor of grey 51 covering the window, below
    // the panels at 6.
    ASSERT_NE(dynamic_cast<tessera::LayerColor*>(backdrop), nullptr);
    const tessera::Color3B colour = backdrop->getColor();
    EXPECT_EQ(colour.r, 51);
    EXPECT_EQ(colour.g, 51);
    EXPECT_EQ(colour.b, 51);
    EXPECT_TRUE(backdrop->getContentSize().equals(director->getWinSize()));

    // Every panel stands 94 further left on the narrow screen.
    const float panelShift = GetParam().width == 960.0f ? 94.0f : 0.0f;
    std::vector<std::string> pictures;
    for (int slot = 1; slot <= 6; ++slot) {
        SCOPED_TRACE(slot);
        Chara* panel = panelInSlot(stage, slot);
        pictures.push_back(panel->getImageName());
        // suspectedPerson5 is the only culprit.
        EXPECT_EQ(panel->isCulprit(), panel->getImageName() == "suspectedPerson5.png");
        EXPECT_EQ(panel->getLocalZOrder(), 6);
        EXPECT_FLOAT_EQ(panel->getScale(), 0.5f);
        EXPECT_TRUE(panel->getSprite()->getPosition().equals(tessera::Vec2::ZERO));
        EXPECT_TRUE(panel->getPosition().equals(slotPlace(slot) - tessera::Vec2(panelShift, 0.0f)));
    }
    // Sorting makes the check independent of which picture lands in which slot: each of the six
    // appears exactly once.
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, std::vector<std::string>({"suspectedPerson1.png", "suspectedPerson2.png",
                                                  "suspectedPerson3.png", "suspectedPerson4.png",
                                                  "suspectedPerson5.png", "suspectedPerson6.png"}));
    runFrames(15);
    // Each pop plays b.aif once; 15 more frames let the last pop's sound come.
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>(6, "playEffect b.aif"));
}

INSTANTIATE_TEST_SUITE_P(Screens, KindaichiLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(KindaichiSceneTest, TouchesBeforeTheFirstPanelAreNotTakenAndLeaveNoMark) {
    KindaichiScene* stage = enterKindaichi();
    ASSERT_NE(stage, nullptr);
    const tessera::Vec2 firstSlot = slotPlace(kSlots[0]);
    const tessera::Vec2 detective(768.0f, 320.0f);

    // All three frames fall before the first panel appears at frame 212.
    for (int64_t frame : {10, 120, 209}) {
        SCOPED_TRACE(frame);
        runUntilStageFrame(frame);
        EXPECT_TRUE(stage->isTouchLocked());
        // While locked, the stage's own handler returns false.
        EXPECT_FALSE(takesTouchAt(stage, firstSlot));
        touch(firstSlot);
        touch(detective);
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    }
    EXPECT_TRUE(knocks().empty());
    EXPECT_TRUE(ranks().empty());

    // The lock lifts once the first panel is shown, within 10 frames.
    ASSERT_TRUE(runUntil([&] { return panelsShown(stage) == 1; }, 10));
    EXPECT_FALSE(stage->isTouchLocked());
    // A touch on nothing is taken now, still without a mark.
    EXPECT_TRUE(takesTouchAt(stage, tessera::Vec2(1100.0f, 320.0f)));
    EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
}

TEST_F(KindaichiSceneTest, TheCulpritsPanelTouchedBeforeTheCounterFirstCountsGivesRankEAndThePanelsGoOn) {
    KindaichiScene* stage = enterKindaichi();
    ASSERT_NE(stage, nullptr);
    // The culprit can appear before the counter starts: it still reads -1 here.
    firstStageFrameWhen([&] { return culprit() != nullptr; }, 400);
    ASSERT_EQ(stage->getFrameCounter(), -1);

    touch(culprit());

    // The touch before counting gives rank E and counts a knock, and the stage does not stop the
    // remaining panels.
    expectRankEAndOneKnock(kStageKindaichi);
    EXPECT_TRUE(runUntil([&] { return panelsShown(stage) == 6; }, 120));
}

TEST_F(KindaichiSceneTest, WhereTwoPanelsBoxesOverlapTheHigherSlotIsHit) {
    KindaichiScene* stage = enterKindaichi();
    ASSERT_NE(stage, nullptr);
    runUntilStageFrame(320);
    Chara* left = panelInSlot(stage, 1);
    Chara* right = panelInSlot(stage, 2);
    // The boxes are the pictures' full 3/4 width around panels 315 apart.
    const tessera::Vec2 between(400.0f, 504.0f);
    ASSERT_TRUE(left->hitTest(between));
    ASSERT_TRUE(right->hitTest(between));

    // The hit goes to slot 2, the higher number, and slot 1 is left untouched.
    touch(between);

    EXPECT_TRUE(right->isKnocked());
    EXPECT_FALSE(left->isKnocked());
    ASSERT_EQ(knocks().size(), 1u);
    EXPECT_EQ(knocks()[0].text("image"), right->getImageName());
}

TEST_F(KindaichiSceneTest, KnockedPanelsLeaveTheScreenAndNoLongerStandBeforeTheCulprit) {
    KindaichiScene* stage = enterKindaichi();
    ASSERT_NE(stage, nullptr);
    runUntilStageFrame(320);
    // The bottom row first: its boxes are tested first.
    for (int slot : {6, 5, 4, 3, 2, 1}) {
        Chara* panel = panelInSlot(stage, slot);
        if (panel->isCulprit()) {
            continue;
        }
        SCOPED_TRACE(slot);
        const tessera::Vec2 where = middleOf(panel);
        touch(where);
        // 35 frames are enough for a knocked panel to finish its exit (isDone).
        runFrames(35);
        ASSERT_TRUE(panel->isDone());
        // The panel's lower edge is above the 640-high screen, and its box no longer covers the
        // point where it was touched.
        EXPECT_GT(middleOf(panel).y - kPanelHeight / 2, 640.0f);
        EXPECT_FALSE(panel->hitTest(where));
    }
    // Five knocked panels give five knocks and no rank yet.
    EXPECT_EQ(game.knockCount, 5);
    ASSERT_TRUE(ranks().empty());

    touch(culprit());

    ASSERT_EQ(ranks().size(), 1u);
    // With five knocks before it, the culprit touch gives rank D and adds a sixth knock.
    EXPECT_EQ(ranks()[0].text("rank"), "D");
    EXPECT_EQ(game.knockCount, 6);
}

}  // namespace
