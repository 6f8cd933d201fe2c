/*
 * Checks the nest stage. It checks the draw order and layout of the nest, the five chicks and
 * their parent on each screen, and the chicks rising one at a time with a chirp each and then
 * trembling. It also checks that the reaction counter starts with the stage, that an intruder
 * touched before rising gets the top grade, and that the chicks stay silent with sound off.
 * chickPlace repeats the layout formula from the window size, so every test measures a chick's
 * rise against the same resting point, and chirps picks the chick sounds out of the audio log.
 */
#include "game/stages/HinaScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/Chara.h"
#include "support/game/SceneQueries.h"
#include "support/game/StageFixture.h"
#include "support/game/StageScreens.h"
#include "tessera/2d/Sprite.h"

namespace {

using testing_support::childSpritesShowing;

// Chick tags run from 1 to 5; the parent bird uses tag 6.
constexpr int kChicks = 5;

class HinaSceneTest : public testing_support::StageFixture {
protected:
    HinaScene* enterHina() { return enterStage<HinaScene>(kStageHina); }

    // Chick k's place in the nest as the stage lays it out, 35 below where
    // it settles.
    tessera::Vec2 chickPlace(int tag) const {
        const tessera::Size window = director->getWinSize();
        // On 1136 x 640, tag 1 rests at (0.52 * 1136 - 100 + 80, 288 - 35 + 40) = (570.72, 293),
        // and tag 3, where abs(3 - tag) is 0, rests lowest at (730.72, 253).
        return tessera::Vec2(static_cast<float>(0.52 * window.width - 100.0 + 80.0 * tag),
                             static_cast<float>(0.45 * window.height - 35.0 + 20.0 * std::abs(3 - tag)));
    }

    // Only effects whose call starts with "playEffect piyo" count, so other sounds do not disturb
    // the count.
    std::vector<std::string> chirps() const { return audio.callsStartingWith("playEffect piyo"); }
};

class HinaLayoutTest : public testing_support::OnStageScreen<HinaSceneTest> {};

TEST_P(HinaLayoutTest, FiveChicksOneOfThemAnIntruderWaitInTheNestBesideTheirParent) {
    HinaScene* stage = enterHina();
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(director->getWinSize().width, GetParam().width);

    // In the order of drawing: the back of the nest, the chicks, the front
    // of the nest over them, the parent.
    std::vector<tessera::Node*> content;
    for (tessera::Node* child : stage->getChildren()) {
        // Only Chara and Sprite children at z-order 0 are kept; other children are ignored, so the
        // expected count stays exact.
        const bool picture =
            dynamic_cast<Chara*>(child) != nullptr || dynamic_cast<tessera::Sprite*>(child) != nullptr;
        if (picture && child->getLocalZOrder() == 0) {
            content.push_back(child);
        }
    }
    const std::vector<tessera::Sprite*> nestBack = childSpritesShowing(stage, "nest_back.png");
    const std::vector<tessera::Sprite*> nestFront = childSpritesShowing(stage, "nest_front.png");
    ASSERT_EQ(nestBack.size(), 1u);
    ASSERT_EQ(nestFront.size(), 1u);
    // One back of the nest, five chicks, one front of the nest and the parent: 8 nodes.
    ASSERT_EQ(content.size(), 1u + kChicks + 2u);
    EXPECT_EQ(content[0], nestBack[0]);
    for (int tag = 1; tag <= kChicks; ++tag) {
        EXPECT_EQ(content[tag], stage->getChick(tag));
    }
    EXPECT_EQ(content[6], nestFront[0]);
    EXPECT_EQ(content[7], stage->getParentBird());

    EXPECT_TRUE(nestBack[0]->getPosition().equals(tessera::Vec2(middle() + 160.0f, 288.0f)));
    EXPECT_TRUE(nestFront[0]->getPosition().equals(tessera::Vec2(middle(), 220.0f)));
    Chara* parent = stage->getParentBird();
    EXPECT_EQ(parent->getImageName(), "doodle.png");
    EXPECT_EQ(parent->getTag(), 6);
    EXPECT_FALSE(parent->isCulprit());
    EXPECT_TRUE(parent->getSprite()->getPosition().equals(tessera::Vec2(middle() - 350.0f, 440.0f)));

    int intruders = 0;
    for (int tag = 1; tag <= kChicks; ++tag) {
        SCOPED_TRACE(tag);
        Chara* chick = stage->getChick(tag);
        EXPECT_EQ(chick->getImageName(), chick->isCulprit() ? "aitsu.png" : "doodle_child.png");
        EXPECT_TRUE(chick->getPosition().equals(tessera::Vec2::ZERO));
        // A chick's Chara node stays at the origin and its sprite carries the place, which is why
        // later checks read the sprite's y.
        EXPECT_TRUE(chick->getSprite()->getPosition().equals(chickPlace(tag)));
        intruders += chick->isCulprit() ? 1 : 0;
    }
    EXPECT_EQ(intruders, 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, HinaLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

struct PopUp {
    int tag;
    // The stage frame in which it starts to rise: d x 0.15 s, two frames on
    // (one for the last, as the frames' times add up in single precision).
    int64_t rises;
};

TEST_F(HinaSceneTest, TheChicksPopUpInTurnChirpAndTrembleWhileTheReactionCountsFromTheStart) {
    HinaScene* stage = enterHina();
    // The counter was started as the stage entered and counts from the
    // second frame on.
    EXPECT_EQ(stage->getFrameCounter(), -1);
    EXPECT_TRUE(acts().empty());
    runUntilStageFrame(2);
    ASSERT_EQ(acts().size(), 1u);
    EXPECT_EQ(acts()[0].frame - entered, 2);
    EXPECT_EQ(stage->getFrameCounter(), 0);

    // The chicks rise in the order 1, 4, 2, 5, 3, about 9 frames (0.15 s) apart, and the last gap
    // is 8 frames.
    const PopUp popUps[] = {{1, 11}, {4, 20}, {2, 29}, {5, 38}, {3, 46}};
    for (const PopUp& popUp : popUps) {
        SCOPED_TRACE(popUp.tag);
        tessera::Sprite* chick = stage->getChick(popUp.tag)->getSprite();
        const tessera::Vec2 place = chickPlace(popUp.tag);
        // Stopping one frame early confirms the chick has not yet left its place.
        runUntilStageFrame(popUp.rises - 1);
        EXPECT_TRUE(chick->getPosition().equals(place));
        const size_t chirped = chirps().size();
        // Up 55 in 0.05 s, back to 35 above its place in 0.05 s, then a chirp.
        const auto risenBy = [&](float height) {
            return std::fabs(chick->getPosition().y - (place.y + height)) < 0.5f;
        };
        // The peak at 55 must come no more than 3 frames after the nominal rise frame, and the
        // settle at 35 no more than 3 frames after the peak.
        const int64_t up = firstStageFrameWhen([&] { return risenBy(55.0f); }, 10);
        EXPECT_LE(up - popUp.rises, 3);
        EXPECT_LE(firstStageFrameWhen([&] { return risenBy(35.0f); }, 10) - up, 3);
        // The chirp comes as it settles, or a frame later as the time adds up.
        const int64_t settled = stageFrames();
        // Waits at most 2 frames for exactly one new chirp.
        EXPECT_LE(firstStageFrameWhen([&] { return chirps().size() == chirped + 1; }, 2) - settled, 1);
    }
    EXPECT_EQ(chirps(), std::vector<std::string>(kChicks, "playEffect piyo.aif"));

    // Then they tremble, up to 3 above where they settled.
    for (int frame = 0; frame < 30; ++frame) {
        runFrame();
        for (int tag = 1; tag <= kChicks; ++tag) {
            const tessera::Vec2 at = stage->getChick(tag)->getSprite()->getPosition();
            // After settling 35 above its place, each chick only trembles upward, by at most 3,
            // and never moves sideways.
            ASSERT_GE(at.y - chickPlace(tag).y, 35.0f - 0.01f) << tag;
            ASSERT_LE(at.y - chickPlace(tag).y, 38.0f + 0.01f) << tag;
            ASSERT_FLOAT_EQ(at.x, chickPlace(tag).x) << tag;
        }
    }
    // Trembling adds no chirps.
    EXPECT_EQ(chirps().size(), static_cast<size_t>(kChicks));
}

TEST_F(HinaSceneTest, TheIntruderTouchedBeforeItPopsUpIsGradedFromTheStart) {
    HinaScene* stage = enterHina();
    Chara* intruder = culprit();
    ASSERT_NE(intruder, nullptr);
    // Frame 5 is before the first rise at frame 11, so the intruder is still at its place.
    runUntilStageFrame(5);
    ASSERT_TRUE(intruder->getSprite()->getPosition().equals(chickPlace(intruder->getTag())));

    touch(intruder);

    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "S");
    // The counter read 0 at stage frame 2, so a touch after frame 5 is graded at 3 frames.
    EXPECT_EQ(ranks()[0].number("frames"), 3);
    EXPECT_EQ(stage->getGradeIndex(), 0);
}

TEST_F(HinaSceneTest, WithTheSoundOffTheChicksPopUpSilently) {
    // Switched off before entering, so the stage runs with sound off from its first frame.
    AppDelegate::setSoundOn(false);
    HinaScene* stage = enterHina();
    runUntilStageFrame(80);

    for (int tag = 1; tag <= kChicks; ++tag) {
        // By frame 80, well past the last rise at 46, every chick has risen at least 35, so the
        // motion runs without any sound.
        EXPECT_GE(stage->getChick(tag)->getSprite()->getPosition().y - chickPlace(tag).y, 35.0f - 0.01f)
            << tag;
    }
    EXPECT_TRUE(audio.callsStartingWith("playEffect").empty());
}

}  // namespace
