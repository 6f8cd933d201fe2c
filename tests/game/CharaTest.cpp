/*
 * Exercises Chara, a node that holds one sprite. Its hit box comes from the sprite's size and
 * world position, and its knock (buttobi) flies the sprite off the top while it spins, counts
 * once, plays a sound and reseeds the shared random generator. resetKnock lets a knocked character
 * be reused. SetUp launches and then swaps in an empty scene, so each test places its characters
 * in a clean scene.
 */
#include "game/Chara.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/game/GameFixture.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/RandomGenerator.h"

namespace {

class CharaTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        runFrame();
        scene = tessera::Scene::create();
        director->replaceScene(scene);
        runFrame();
    }

    tessera::Scene* scene = nullptr;
};

struct HitCase {
    tessera::Vec2 point;
    bool hit;
};

// The sprite's middle is 100 + 200 + 50 = 350 and 0 + 300 + 20 = 320 in the world. The box is 75
// wide, so x runs from 312.5 to 387.5, and the full 220 height gives y from 210 to 430. Edge
// points count as hits.
TEST_F(CharaTest, TheHitBoxIsThreeQuartersOfTheWidthAndTheFullHeightAroundTheSprite) {
    // "bus_person.png" is 100 x 220.
    Chara* chara = Chara::create("bus_person.png", true);
    ASSERT_NE(chara, nullptr);
    EXPECT_TRUE(chara->getContentSize().equals(tessera::Size(100.0f, 220.0f)));
    EXPECT_TRUE(chara->getAnchorPoint().equals(tessera::Vec2(0.0f, 0.0f)));
    EXPECT_EQ(chara->getChildrenCount(), 1u);
    EXPECT_EQ(chara->getImageName(), "bus_person.png");
    EXPECT_TRUE(chara->isCulprit());
    tessera::Node* parent = tessera::Node::create();
    parent->setPosition(100.0f, 0.0f);
    scene->addChild(parent);
    parent->addChild(chara);
    chara->setPosition(200.0f, 300.0f);
    chara->setSpritePosition(tessera::Vec2(50.0f, 20.0f));

    // The sprite's middle is at (350, 320) in the world.
    const HitCase cases[] = {
        {{350.0f, 320.0f}, true},  {{312.5f, 320.0f}, true},  {{312.4f, 320.0f}, false},
        {{387.5f, 320.0f}, true},  {{387.6f, 320.0f}, false}, {{350.0f, 210.0f}, true},
        {{350.0f, 209.9f}, false}, {{350.0f, 430.0f}, true},  {{350.0f, 430.1f}, false},
        {{250.0f, 320.0f}, false},
    };
    for (const HitCase& hitCase : cases) {
        EXPECT_EQ(chara->hitTest(hitCase.point), hitCase.hit) << hitCase.point.x << ", " << hitCase.point.y;
    }

    // A mirrored character's box follows its sprite to the other side.
    chara->setScaleX(-1.0f);
    // Mirrored, the sprite's middle lands at 100 + 200 - 50 = 250.
    EXPECT_TRUE(chara->hitTest(tessera::Vec2(250.0f, 320.0f)));
    EXPECT_FALSE(chara->hitTest(tessera::Vec2(350.0f, 320.0f)));
}

// The second buttobi is ignored: there is one knock and one "b.aif" effect. The first reseeds the
// shared generator from the clock's seconds, so the draw taken between the two knocks matches the
// first draw of a generator seeded the same way.
TEST_F(CharaTest, AKnockFliesTheSpriteOffTheTopSpinningReseedsTheRandomNumbersAndCountsOnce) {
    Chara* chara = Chara::create("bus_person.png");
    ASSERT_NE(chara, nullptr);
    EXPECT_FALSE(chara->isCulprit());
    scene->addChild(chara);
    chara->setPosition(300.0f, 200.0f);

    chara->buttobi();
    const int afterReseeding = tessera::RandomGenerator::shared().draw();
    chara->buttobi();

    host::TimeValue now;
    host::currentClock().now(now);
    tessera::RandomGenerator reseeded(static_cast<unsigned int>(now.seconds));
    EXPECT_EQ(afterReseeding, reseeded.draw());
    EXPECT_TRUE(chara->isKnocked());
    EXPECT_FALSE(chara->isDone());
    EXPECT_EQ(game.knockCount, 1);
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect b.aif"}));

    // The flight ends between frames 30 and 32.
    runFrames(29);
    EXPECT_FALSE(chara->isDone());
    runFrames(3);
    EXPECT_TRUE(chara->isDone());
    const tessera::Sprite* sprite = chara->getSprite();
    // The target, h + 500 + the sprite's height in the node, made a world point.
    EXPECT_EQ(sprite->getPosition().y, 200.0f + 640.0f + 500.0f + 220.0f);
    EXPECT_GE(sprite->getPosition().x, 300.0f);
    EXPECT_LT(sprite->getPosition().x, 300.0f + 1136.0f);
    // 1800 degrees is five full turns.
    EXPECT_FLOAT_EQ(sprite->getRotation(), 1800.0f);
}

struct FlightCase {
    const char* where;
    tessera::Vec2 parentPlace;
    float charaScale;
    tessera::Vec2 charaPlace;
    tessera::Vec2 spritePlace;
};

// Taking the world point as the sprite's own position, as the flight is laid
// out, ends on the screen inside these parents; the flight then ends at the
// point taken in the world.
TEST_F(CharaTest, AKnockedCharacterInsideAMovedOrScaledParentStillEndsItsFlightAboveTheScreen) {
    // The first case puts the sprite at (457 + 281, -632 + 1040) = (738, 408) in the world. The
    // second puts a half-size character at (400, 236). Both must land at y = 640 + 500 + 220 =
    // 1360 with x on screen, and the old point must no longer hit.
    const FlightCase cases[] = {
        {"in a tall phone reaching far below the screen",
         {457.0f, -632.0f},
         1.0f,
         {0.0f, 0.0f},
         {281.0f, 1040.0f}},
        {"at half size at the bottom of the screen", {0.0f, 0.0f}, 0.5f, {400.0f, 236.0f}, {0.0f, 0.0f}},
    };
    for (const FlightCase& flight : cases) {
        SCOPED_TRACE(flight.where);
        tessera::Node* parent = tessera::Node::create();
        parent->setPosition(flight.parentPlace);
        scene->addChild(parent);
        Chara* chara = Chara::create("bus_person.png");
        ASSERT_NE(chara, nullptr);
        chara->setScale(flight.charaScale);
        chara->setPosition(flight.charaPlace);
        chara->setSpritePosition(flight.spritePlace);
        parent->addChild(chara);
        const tessera::Vec2 before = chara->convertToWorldSpace(flight.spritePlace);
        ASSERT_TRUE(chara->hitTest(before));

        chara->buttobi();
        runFrames(32);

        ASSERT_TRUE(chara->isDone());
        const tessera::Vec2 after = chara->convertToWorldSpace(chara->getSprite()->getPosition());
        EXPECT_FLOAT_EQ(after.y, 640.0f + 500.0f + 220.0f);
        EXPECT_GE(after.x, 0.0f);
        EXPECT_LT(after.x, 1136.0f);
        EXPECT_FALSE(chara->hitTest(before));
    }
}

// A stage that reuses one character brings it back after its flight, as a
// culprit or not.
TEST_F(CharaTest, AKnockedCharacterBroughtBackCanBeKnockedAndCountedAgain) {
    Chara* chara = Chara::create("bus_person.png");
    ASSERT_NE(chara, nullptr);
    scene->addChild(chara);
    chara->buttobi();
    runFrames(32);
    ASSERT_TRUE(chara->isDone());

    // resetKnock clears knocked and done, so a second buttobi counts again: two knocks in all, the
    // second logged as a culprit.
    chara->resetKnock();
    chara->setCulprit(true);

    EXPECT_FALSE(chara->isKnocked());
    EXPECT_FALSE(chara->isDone());
    EXPECT_TRUE(chara->isCulprit());
    chara->buttobi();
    EXPECT_TRUE(chara->isKnocked());
    EXPECT_EQ(game.knockCount, 2);
    const std::vector<testing_support::LoggedEvent> knocks = loggedEvents("knock");
    ASSERT_EQ(knocks.size(), 2u);
    EXPECT_EQ(knocks[1].text("culprit"), "true");
    chara->setCulprit(false);
    EXPECT_FALSE(chara->isCulprit());
}

// Built with no image, the character has an empty name and a null sprite, and hitTest fails even
// at the origin.
TEST_F(CharaTest, ABareCharacterHasNoPictureAndCannotBeHit) {
    Chara* chara = Chara::create();
    ASSERT_NE(chara, nullptr);
    EXPECT_EQ(chara->getImageName(), "");
    EXPECT_EQ(chara->getSprite(), nullptr);
    EXPECT_FALSE(chara->isCulprit());
    EXPECT_FALSE(chara->hitTest(tessera::Vec2(0.0f, 0.0f)));
}

}  // namespace
