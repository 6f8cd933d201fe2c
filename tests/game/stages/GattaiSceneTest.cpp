/*
 * Checks the robot-assembly stage from entry to its end. It checks where the six parts stand on
 * each screen and where they glide to, and the intro in which six pictures fly up through the
 * middle under speed lines, each with a sound. It also checks that touches are ignored until the
 * robot is ready, the draw order of the assembled robot, sparks that show two seconds later, and a
 * touch on the gliding mushroom ending the stage. Each test enters the stage, advances it frame by
 * frame, and finds nodes by part tag, by picture, or by local z-order 5, which the parts and
 * sparks share.
 */
#include "game/stages/GattaiScene.h"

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
using testing_support::showsPicture;

// The pictures that fly up before assembly, in the order they appear; the part at index j is
// expected in the middle about j + 1.1 s in.
constexpr const char* kFlyingParts[] = {"leg1.png",   "leg2.png", "hand.png",
                                        "kinoko.png", "body.png", "head.png"};

class GattaiSceneTest : public testing_support::StageFixture {
protected:
    GattaiScene* enterGattai() { return enterStage<GattaiScene>(kStageGattai); }

    // The stage frame in which the robot assembles.
    int64_t waitForTheRobot(GattaiScene* stage) {
        // Polls for at most 500 stage frames; the returned frame is the base for the glide and
        // spark timings below.
        return firstStageFrameWhen([&] { return stage->isReady(); }, 500);
    }

    // The sparks at the robot's joints, in the order they were made.
    static std::vector<tessera::Sprite*> sparks(GattaiScene* stage) {
        std::vector<tessera::Sprite*> found;
        // Only direct children are scanned, in the order getChildren gives them, which is the
        // creation order the spark table relies on.
        for (tessera::Node* child : stage->getChildren()) {
            // The cast to Sprite leaves out the Chara parts that also sit at z-order 5, so only
            // the five sparks are counted.
            auto* sprite = dynamic_cast<tessera::Sprite*>(child);
            if (sprite != nullptr && sprite->getLocalZOrder() == 5) {
                found.push_back(sprite);
            }
        }
        return found;
    }
};

// Runs once for each screen in kStageScreens, so every expected x is taken from middle() instead
// of a fixed width.
class GattaiLayoutTest : public testing_support::OnStageScreen<GattaiSceneTest> {};

// tag selects the part through getPart; start is where its sprite stands on entry, and end is
// where it stands once the glide is over.
struct RobotPart {
    int tag;
    const char* image;
    tessera::Vec2 start;
    tessera::Vec2 end;
};

TEST_P(GattaiLayoutTest, TheRobotAssemblesFromItsPartsAndAMushroomGlidingIntoPlaceInThreeSeconds) {
    GattaiScene* stage = enterGattai();
    ASSERT_NE(stage, nullptr);
    const int64_t assembled = waitForTheRobot(stage);
    // The mushroom stands 22 further left on the narrow screen.
    const float w = 2 * middle();
    // On a 960-wide screen shift is 22, so the mushroom starts at 0.3 * 960 - 22 = 266 and ends at
    // 0.4 * 960 - 50 - 22 = 312. On 1136 it goes from 340.8 to 404.4.
    const float shift = w < 1136.0f ? 22.0f : 0.0f;
    const RobotPart parts[] = {
        {0, "gattai_body.png", tessera::Vec2(middle(), 384.0f), tessera::Vec2(middle(), 384.0f)},
        {1, "gattai_hand.png", tessera::Vec2(middle() + 250.0f, 416.0f),
         tessera::Vec2(middle() + 200.0f, 416.0f)},
        {2, "gattai_kinoko.png", tessera::Vec2(0.3f * w - shift, 416.0f),
         tessera::Vec2(0.4f * w - 50.0f - shift, 416.0f)},
        {3, "gattai_head.png", tessera::Vec2(middle() + 20.0f, 608.0f),
         tessera::Vec2(middle() + 20.0f, 554.0f)},
        {4, "gattai_leg_right.png", tessera::Vec2(middle() + 50.0f, 120.0f),
         tessera::Vec2(middle() + 50.0f, 190.0f)},
        {5, "gattai_leg_left.png", tessera::Vec2(middle() - 120.0f, 140.0f),
         tessera::Vec2(middle() - 120.0f, 220.0f)},
    };
    for (const RobotPart& expected : parts) {
        SCOPED_TRACE(expected.image);
        Chara* part = stage->getPart(expected.tag);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->getImageName(), expected.image);
        // The mushroom, tag 2, is the only culprit.
        EXPECT_EQ(part->isCulprit(), expected.tag == 2);
        EXPECT_EQ(part->getLocalZOrder(), 5);
        // The Chara node stays at the origin and only its inner sprite is placed and moved, so
        // positions are read through getSprite.
        EXPECT_TRUE(part->getPosition().equals(tessera::Vec2::ZERO));
        EXPECT_NEAR(part->getSprite()->getPosition().x, expected.start.x, 0.01f);
        EXPECT_NEAR(part->getSprite()->getPosition().y, expected.start.y, 0.01f);
    }
    // 182 frames cover the three-second glide (180 frames at 60 per second) plus two frames of
    // slack for the timing steps adding up.
    runUntilStageFrame(assembled + 182);
    for (const RobotPart& expected : parts) {
        SCOPED_TRACE(expected.image);
        const tessera::Vec2 at = stage->getPart(expected.tag)->getSprite()->getPosition();
        EXPECT_NEAR(at.x, expected.end.x, 0.01f);
        EXPECT_NEAR(at.y, expected.end.y, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GattaiLayoutTest, ::testing::ValuesIn(testing_support::kStageScreens),
                         testing_support::stageScreenName);

TEST_F(GattaiSceneTest, UnderSpeedLinesEachPartFliesUpThroughTheMiddleOnceWithItsSound) {
    GattaiScene* stage = enterGattai();
    tessera::Sprite* backdrop = stage->getBackdrop();
    EXPECT_EQ(backdrop->getLocalZOrder(), 100);
    // The backdrop sits on top at z-order 100, centred on the 1136 x 640 screen this fixture uses.
    EXPECT_TRUE(backdrop->getPosition().equals(tessera::Vec2(568.0f, 320.0f)));
    EXPECT_EQ(audio.callsStartingWith("preloadEffect"),
              std::vector<std::string>({"preloadEffect gattai0.aif", "preloadEffect gattai1.aif"}));

    std::vector<tessera::Sprite*> flying;
    for (const char* part : kFlyingParts) {
        const std::vector<tessera::Sprite*> found = childSpritesShowing(stage, part);
        ASSERT_EQ(found.size(), 1u) << part;
        // Every flying picture waits below the screen at y -960 until its turn.
        EXPECT_TRUE(found[0]->getPosition().equals(tessera::Vec2(568.0f, -960.0f))) << part;
        flying.push_back(found[0]);
    }
    // Part j is in the middle j + 1.1 s in, with one sound, and out at the
    // top 0.8 s later (a frame or two on, as the steps' times add up). The speed lines change every 0.05 s
    // meanwhile.
    std::vector<std::string> lines;
    for (size_t index = 0; index < flying.size(); ++index) {
        SCOPED_TRACE(kFlyingParts[index]);
        tessera::Sprite* part = flying[index];
        // Index 0 is expected in the middle near frame 66 (60 * 1.1) and index 5 near frame 366,
        // each within 3 frames.
        const int64_t middle = firstStageFrameWhen(
            [&] { return part->getPosition().equals(tessera::Vec2(568.0f, 320.0f)); }, 200);
        EXPECT_NEAR(middle, 60.0 * (index + 1.1), 3.0);
        EXPECT_EQ(audio.callsStartingWith("playEffect"),
                  std::vector<std::string>(index + 1, "playEffect gattai0.aif"));
        const int64_t out = firstStageFrameWhen(
            [&] { return part->getPosition().equals(tessera::Vec2(568.0f, 960.0f)); }, 100);
        // 0.8 s is 48 frames at 60 per second; 2 frames of slack absorb rounding.
        EXPECT_NEAR(out - middle, 48, 2);
    }
    // The speed lines change every 3 frames (0.05 s), so samples 0, 3 and 6 fall in different
    // periods and must differ from the one before.
    for (int frame = 0; frame < 9; ++frame) {
        runFrame();
        for (const char* picture : {"speed1.png", "speed2.png", "speed3.png"}) {
            if (showsPicture(backdrop, picture)) {
                lines.push_back(picture);
            }
        }
    }
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_NE(lines[0], lines[3]);
    EXPECT_NE(lines[3], lines[6]);
    // Six parts give six sounds in all, and nothing more plays during the nine sampled frames.
    EXPECT_EQ(audio.callsStartingWith("playEffect").size(), 6u);
}

TEST_F(GattaiSceneTest, UntilTheRobotAssemblesNoTouchIsTaken) {
    GattaiScene* stage = enterGattai();
    // All three frames fall before the robot assembles, at about frame 451.
    for (int64_t frame : {70, 250, 440}) {
        runUntilStageFrame(frame);
        // Where the parts fly, and where the mushroom will stand.
        touch(tessera::Vec2(568.0f, 320.0f));
        // 340.8 is 0.3 * 1136, the mushroom's starting x on this screen.
        touch(tessera::Vec2(340.8f, 416.0f));
        EXPECT_TRUE(childSpritesShowing(stage, "attack.png").empty());
    }
    EXPECT_FALSE(stage->isReady());
    // An ignored touch must record neither a knock nor a rank.
    EXPECT_TRUE(knocks().empty());
    EXPECT_TRUE(ranks().empty());
}

TEST_F(GattaiSceneTest,
       SevenAndAHalfSecondsInTheRobotAssemblesUnderFocusLinesAndItsSparksStartTwoSecondsLater) {
    GattaiScene* stage = enterGattai();
    const int64_t assembled = waitForTheRobot(stage);
    // 7.5 s at 60 frames per second is 450; the chained steps add about a frame.
    EXPECT_NEAR(assembled, 451, 2);
    EXPECT_EQ(audio.callsStartingWith("playEffect gattai1"),
              std::vector<std::string>({"playEffect gattai1.aif"}));
    // One frame after isReady the focus lines show, the counter has been started once (one act),
    // and it reads 0.
    runFrame();
    EXPECT_TRUE(showsPicture(stage->getBackdrop(), "concentration1.png"));
    EXPECT_EQ(acts().size(), 1u);
    EXPECT_EQ(stage->getFrameCounter(), 0);

    // In the order of drawing: the head, the mushroom, a spark, the body,
    // four sparks, the hand and the legs.
    std::vector<tessera::Node*> robot;
    for (tessera::Node* child : stage->getChildren()) {
        if (child->getLocalZOrder() == 5) {
            robot.push_back(child);
        }
    }
    ASSERT_EQ(robot.size(), 11u);
    // For each of the 11 z-order-5 children in draw order, this gives the part tag expected there;
    // -1 marks a spark and is not checked.
    const int partAt[] = {3, 2, -1, 0, -1, -1, -1, -1, 1, 4, 5};
    for (size_t index = 0; index < robot.size(); ++index) {
        if (partAt[index] >= 0) {
            EXPECT_EQ(robot[index], stage->getPart(partAt[index])) << index;
        }
    }
    struct Spark {
        tessera::Vec2 place;
        float rotation;
    };
    // Listed in the order sparks() returns them, which is the creation order.
    const Spark expected[] = {
        {tessera::Vec2(478.0f, 410.0f), -90.0f}, {tessera::Vec2(578.0f, 470.0f), 0.0f},
        {tessera::Vec2(534.0f, 300.0f), 20.0f},  {tessera::Vec2(593.0f, 300.0f), -18.0f},
        {tessera::Vec2(658.0f, 410.0f), -90.0f},
    };
    const std::vector<tessera::Sprite*> shown = sparks(stage);
    ASSERT_EQ(shown.size(), 5u);
    for (size_t index = 0; index < shown.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(shown[index]->getPosition().equals(expected[index].place));
        EXPECT_EQ(shown[index]->getRotation(), expected[index].rotation);
        // Every spark exists from assembly but stays hidden until its delay passes.
        EXPECT_FALSE(shown[index]->isVisible());
    }
    const int64_t sparking = firstStageFrameWhen([&] { return shown[0]->isVisible(); }, 200);
    // 120 frames is the two seconds between assembly and the first spark; all five are then
    // visible in the same frame.
    EXPECT_NEAR(sparking - assembled, 120, 2);
    for (tessera::Sprite* spark : shown) {
        EXPECT_TRUE(spark->isVisible());
    }
    runFrames(4);
    // Four frames later the first spark has moved off its first picture, so its animation is
    // running.
    EXPECT_FALSE(showsPicture(shown[0], "electric1.png"));
}

TEST_F(GattaiSceneTest, TheMushroomTouchedWhileItGlidesEndsTheStageAndFadesTheMusic) {
    GattaiScene* stage = enterGattai();
    // The counter starts once the robot assembles, so a reading of 10 falls during the mushroom's
    // glide.
    ASSERT_TRUE(runUntilCounterReads(10));
    Chara* mushroom = stage->getPart(2);
    // From 340.8 to 404.4 in 3 s.
    EXPECT_GT(mushroom->getSprite()->getPosition().x, 341.0f);
    EXPECT_LT(mushroom->getSprite()->getPosition().x, 404.0f);

    touch(mushroom);

    // A single touch ends the stage with rank S.
    ASSERT_EQ(ranks().size(), 1u);
    EXPECT_EQ(ranks()[0].text("rank"), "S");
    const float volume = audio.musicVolume;
    runFrames(10);
    // Over 10 frames the music volume drops by about 0.06, roughly 0.006 a frame.
    EXPECT_NEAR(volume - audio.musicVolume, 0.06f, 0.007f);
}

}  // namespace
