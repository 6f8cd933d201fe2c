/*
 * Checks sprite frames, animations and the two caches on a running engine. The first test sets the
 * director's content scale factor through a small Director subclass, then compares rectangles,
 * offsets and sizes given in points with those given in pixels, at factors 1 and 2. The second
 * checks delay units, durations, loops, and what clone shares and what it copies. The third checks
 * that both caches answer null for names they were never given.
 */
#include "tessera/2d/SpriteFrame.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "tessera/2d/Animation.h"
#include "tessera/2d/AnimationCache.h"
#include "tessera/2d/AnimationFrame.h"
#include "tessera/2d/SpriteFrameCache.h"
#include "tessera/foundation/Director.h"

namespace {

using tessera::Animation;
using tessera::AnimationFrame;
using tessera::Rect;
using tessera::Size;
using tessera::SpriteFrame;
using tessera::Vec2;

// Nothing in the engine changes the content scale factor; the conversions
// between points and pixels are still there to be checked.
class ContentScale : public tessera::Director {
public:
    static void set(tessera::Director* director, float factor) {
        // Naming the protected member through ContentScale makes the access legal here, and the
        // pointer-to-member it gives has Director's type, so it applies to the fixture's director,
        // which is no ContentScale.
        director->*(&ContentScale::_contentScaleFactor) = factor;
    }
};

using SpriteFrameTest = testing_support::EngineFixture;

TEST_F(SpriteFrameTest, KeepsItsRectangleOffsetAndSizeInPixelsAndInPoints) {
    struct Case {
        float factor;
        Rect pointsGiven;
        Rect pixelsFromPoints;
        Rect pixelsGiven;
        Rect pointsFromPixels;
        Vec2 offsetInPoints;
        Size untrimmedInPoints;
    };
    // Pixels are points times the factor: at 2 the point rectangle (0, 0, 50, 50) is (0, 0, 100,
    // 100) in pixels, while the pixel rectangle (10, 20, 30, 40), offset (4, -6) and size (50, 60)
    // are (5, 10, 15, 20), (2, -3) and (25, 30) in points.
    const Case cases[] = {
        {1, Rect(0, 0, 50, 50), Rect(0, 0, 50, 50), Rect(10, 20, 30, 40), Rect(10, 20, 30, 40), Vec2(4, -6),
         Size(50, 60)},
        {2, Rect(0, 0, 50, 50), Rect(0, 0, 100, 100), Rect(10, 20, 30, 40), Rect(5, 10, 15, 20), Vec2(2, -3),
         Size(25, 30)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        ContentScale::set(director, c.factor);

        // This overload takes its rectangle in points; the frame gets a zero offset, an untrimmed
        // size equal to the rectangle's size and no rotation, even with a null texture.
        SpriteFrame* fromPoints = SpriteFrame::createWithTexture(nullptr, c.pointsGiven);
        EXPECT_TRUE(fromPoints->getRectInPixels().equals(c.pixelsFromPoints));
        EXPECT_TRUE(fromPoints->getRect().equals(c.pointsGiven));
        EXPECT_TRUE(fromPoints->getOffset().equals(Vec2(0, 0)));
        EXPECT_TRUE(fromPoints->getUntrimmedSize().equals(c.pointsGiven.size));
        EXPECT_FALSE(fromPoints->isRotated());

        // This overload takes rectangle, offset and untrimmed size in pixels, and sets rotated.
        SpriteFrame* fromPixels =
            SpriteFrame::createWithTexture(nullptr, c.pixelsGiven, true, Vec2(4, -6), Size(50, 60));
        EXPECT_TRUE(fromPixels->getRect().equals(c.pointsFromPixels));
        EXPECT_TRUE(fromPixels->getOffset().equals(c.offsetInPoints));
        EXPECT_TRUE(fromPixels->getUntrimmedSize().equals(c.untrimmedInPoints));
        EXPECT_TRUE(fromPixels->isRotated());

        SpriteFrame* copy = fromPixels->clone();
        EXPECT_NE(copy, fromPixels);
        EXPECT_TRUE(copy->getRectInPixels().equals(c.pixelsGiven));
        EXPECT_TRUE(copy->getRect().equals(c.pointsFromPixels));
        EXPECT_TRUE(copy->getOffset().equals(c.offsetInPoints));
        EXPECT_TRUE(copy->isRotated());
    }
}

TEST_F(SpriteFrameTest, AnimationsShareTheirFramesAndFramesCloneTheirPictures) {
    Animation* empty = Animation::create();
    EXPECT_EQ(empty->getLoops(), 1u);
    EXPECT_EQ(empty->getDuration(), 0.0f);
    EXPECT_FALSE(empty->getRestoreOriginalFrame());

    Animation* animation = Animation::create();
    for (int index = 0; index < 3; ++index) {
        animation->addSpriteFrame(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 10, 10)));
    }
    animation->setDelayPerUnit(0.1f);
    // Three frames added one by one count one unit each; duration is units times delay per unit, 3
    // × 0.1 = 0.3.
    EXPECT_EQ(animation->getTotalDelayUnits(), 3.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);

    tessera::ValueMap info;
    info["sound"] = tessera::Value("step");
    AnimationFrame* slow =
        AnimationFrame::create(SpriteFrame::createWithTexture(nullptr, Rect(0, 0, 5, 5)), 2.5f, info);
    tessera::RefVector<AnimationFrame> frames = animation->getFrames();
    frames.pushBack(slow);
    // Three one-unit frames plus slow's 2.5 give 5.5 units; at 0.2 per unit that is 1.1, over 4
    // loops.
    Animation* built = Animation::create(frames, 0.2f, 4);
    EXPECT_EQ(built->getTotalDelayUnits(), 5.5f);
    EXPECT_FLOAT_EQ(built->getDuration(), 1.1f);
    built->setRestoreOriginalFrame(true);

    // The copy holds the very same AnimationFrame pointers and keeps loops, delay units and the
    // restore flag.
    Animation* copy = built->clone();
    EXPECT_NE(copy, built);
    ASSERT_EQ(copy->getFrames().size(), 4u);
    EXPECT_EQ(copy->getFrames().at(3), slow);
    EXPECT_EQ(copy->getLoops(), 4u);
    EXPECT_EQ(copy->getTotalDelayUnits(), 5.5f);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());

    // Unlike an Animation, a cloned AnimationFrame gets its own SpriteFrame with the same
    // rectangle, and keeps its delay units and user info.
    AnimationFrame* slowCopy = slow->clone();
    EXPECT_NE(slowCopy->getSpriteFrame(), slow->getSpriteFrame());
    EXPECT_TRUE(slowCopy->getSpriteFrame()->getRect().equals(Rect(0, 0, 5, 5)));
    EXPECT_EQ(slowCopy->getDelayUnits(), 2.5f);
    EXPECT_EQ(slowCopy->getUserInfo().at("sound").asString(), "step");
}

TEST_F(SpriteFrameTest, TheCachesKnowNoName) {
    tessera::SpriteFrameCache* frames = tessera::SpriteFrameCache::getInstance();
    tessera::AnimationCache* animations = tessera::AnimationCache::getInstance();
    // getInstance answers the same object each time; unknown names, the empty one too, give null.
    EXPECT_EQ(frames, tessera::SpriteFrameCache::getInstance());
    EXPECT_EQ(frames->getSpriteFrameByName("hero1.png"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName(""), nullptr);
    EXPECT_EQ(animations->getAnimation("walk"), nullptr);
}

}  // namespace
