/*
 * Checks that an Animate action swaps a sprite's texture through its frames in step with the
 * director's 1/60 s clock. It also checks that the action finishes in the expected frame and that
 * empty or zero-length animations still run. The fixture writes four 8x8 solid PNGs, puts the
 * yellow one on a sprite at (100, 100) scaled by 4, and the timeline test reads the pixel there
 * after each stepped frame. Other tests cover reversing and cloning an Animate, and building an
 * Animation from files when one file yields no texture.
 */
#include "tessera/2d/Animate.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/Animation.h"
#include "tessera/2d/AnimationFrame.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/SpriteFrame.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureCache.h"

namespace {

using tessera::Animate;
using tessera::Animation;
using tessera::AnimationFrame;
using tessera::Color4B;
using tessera::RefVector;
using tessera::Sprite;
using tessera::SpriteFrame;
using tessera::Texture2D;
using testing_support::colourNear;
using testing_support::kBlue;
using testing_support::kGreen;
using testing_support::kRed;
using testing_support::kYellow;
using testing_support::pixelAt;
using testing_support::StdoutCapture;

// Frames of red, green and blue, and a yellow picture to start from. The
// delays are chosen so that no frame boundary falls near a 1/60 s tick.
class AnimateTest : public testing_support::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        writeSolidPNG("red.png", 8, 8, kRed);
        writeSolidPNG("green.png", 8, 8, kGreen);
        writeSolidPNG("blue.png", 8, 8, kBlue);
        writeSolidPNG("yellow.png", 8, 8, kYellow);
        // The assertion ends SetUp before the sprite is positioned or added if yellow.png gave no
        // sprite, since every test dereferences it.
        sprite = Sprite::create("yellow.png");
        ASSERT_NE(sprite, nullptr);
        sprite->setPosition(100, 100);
        sprite->setScale(4);
        scene->addChild(sprite);
    }

    // Adds one frame per file, one delay unit each as the last test shows. The duration is then 3
    // * delayPerUnit, e.g. 3 * 0.105 = 0.315 s.
    Animation* redGreenBlue(float delayPerUnit) {
        Animation* animation = Animation::create();
        for (const char* name : {"red.png", "green.png", "blue.png"}) {
            animation->addSpriteFrameWithFile(name);
        }
        animation->setDelayPerUnit(delayPerUnit);
        return animation;
    }

    // Goes through the texture cache, so a name yields the same pointer a sprite frame loaded from
    // that file holds, which lets tests compare textures by pointer.
    Texture2D* texture(const std::string& name) { return director->getTextureCache()->addImage(name); }

    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, ShowsEachFrameInItsFrameOfTheClock) {
    struct Shown {
        int frame;
        Color4B colour;
    };
    struct Case {
        const char* name;
        uint32_t loops;
        bool restore;
        std::vector<Shown> timeline;
        int doneFrame;
    };
    // 0.105 s a frame: frame k of the clock has seen k - 1 ticks.
    const Case cases[] = {
        {"once",
         1,
         false,
         {{1, kRed},
          {7, kRed},
          {8, kGreen},
          {13, kGreen},
          {14, kBlue},
          {19, kBlue},
          {20, kBlue},
          {21, kBlue}},
         20},
        {"twice, then the earlier picture again",
         2,
         true,
         {{1, kRed},
          {19, kBlue},
          {20, kRed},
          {26, kRed},
          {27, kGreen},
          {33, kBlue},
          {38, kBlue},
          {39, kYellow}},
         39},
    };

    // Trace for 0.105 s a frame. Frame 7 has seen 6 ticks, 0.1 s, and is still red. Frame 8 has
    // seen 0.1167 s and is green. Frame 14 has seen 0.2167 s, past 0.21, and is blue. Frame 20 has
    // seen 0.3167 s, past 0.315, so a single loop ends there. With two loops the duration is 0.63
    // s: frame 20 starts the second loop on red, and frame 39, at 0.6333 s, ends it with restore
    // bringing back yellow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the yellow picture, which is what restoring the original frame
        // puts back.
        sprite->setTexture("yellow.png");
        Animation* animation = redGreenBlue(0.105f);
        animation->setLoops(c.loops);
        animation->setRestoreOriginalFrame(c.restore);
        Animate* animate = Animate::create(animation);
        EXPECT_FLOAT_EQ(animate->getDuration(), 0.315f * static_cast<float>(c.loops));
        // Retained so getTarget can still be read after the finished action leaves the sprite and
        // the frame's autorelease pool is emptied.
        animate->retain();
        sprite->runAction(animate);

        int frame = 0;
        int doneFrame = 0;
        for (const Shown& shown : c.timeline) {
            // Steps one frame at a time up to the sampled frame, noting the first frame after
            // which the action has no target, the frame it finished in.
            while (frame < shown.frame) {
                ++frame;
                step();
                if (doneFrame == 0 && animate->getTarget() == nullptr) {
                    doneFrame = frame;
                }
            }
            const host::Frame pixels = readFrame();
            EXPECT_TRUE(colourNear(pixelAt(pixels, 100, 100), shown.colour)) << "in frame " << shown.frame;
        }
        EXPECT_EQ(doneFrame, c.doneFrame);
        // Balances the retain taken before the action ran.
        animate->release();
    }
}

TEST_F(AnimateTest, RunsAnimationsWithoutFramesOrWithoutLength) {
    Texture2D* yellow = sprite->getTexture();
    Texture2D* blue = texture("blue.png");

    // Each frame has zero delay units, so the animation has a 0.1 s delay per unit yet no length
    // at all.
    auto framesOfNoLength = [this] {
        RefVector<AnimationFrame> frames;
        for (const char* name : {"red.png", "green.png", "blue.png"}) {
            Texture2D* picture = texture(name);
            const tessera::Size size = picture->getContentSize();
            frames.pushBack(AnimationFrame::create(
                SpriteFrame::createWithTexture(picture, tessera::Rect(0, 0, size.width, size.height)), 0.0f,
                {}));
        }
        return Animation::create(frames, 0.1f, 1);
    };
    // Made when its case runs: each frame empties the autorelease pool.
    struct Case {
        const char* name;
        std::function<Animation*()> animation;
        Texture2D* shownAtStart;
        Texture2D* shownAtEnd;
    };
    // With no frames the sprite keeps yellow. With a zero delay per unit the first frame shows red
    // and the second blue. With zero-unit frames the first frame already shows the last, blue.
    // Each case is expected to finish in its second frame.
    const Case cases[] = {
        {"no frames", [] { return Animation::create(); }, yellow, yellow},
        {"no delay per unit", [this] { return redGreenBlue(0.0f); }, texture("red.png"), blue},
        {"frames of no delay units", framesOfNoLength, blue, blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->setTexture("yellow.png");
        Animate* animate = Animate::create(c.animation());
        animate->retain();
        sprite->runAction(animate);
        step();
        EXPECT_EQ(sprite->getTexture(), c.shownAtStart);
        step();
        EXPECT_EQ(animate->getTarget(), nullptr) << "done in its second frame";
        EXPECT_EQ(sprite->getTexture(), c.shownAtEnd);
        animate->release();
    }
}

TEST_F(AnimateTest, ReversesAndClonesOverTheSameFrames) {
    Animation* animation = redGreenBlue(0.105f);
    animation->setLoops(3);
    animation->setRestoreOriginalFrame(true);
    Animate* animate = Animate::create(animation);

    // Reversing builds new frame objects in the opposite order and keeps loops, delay per unit and
    // the restore flag, so the duration is unchanged.
    Animate* reversed = animate->reverse();
    Animation* backwards = reversed->getAnimation();
    ASSERT_EQ(backwards->getFrames().size(), 3u);
    EXPECT_EQ(backwards->getFrames().at(0)->getSpriteFrame()->getTexture(), texture("blue.png"));
    EXPECT_EQ(backwards->getFrames().at(2)->getSpriteFrame()->getTexture(), texture("red.png"));
    EXPECT_NE(backwards->getFrames().at(0), animation->getFrames().at(2));
    EXPECT_EQ(backwards->getLoops(), 3u);
    EXPECT_FLOAT_EQ(backwards->getDelayPerUnit(), 0.105f);
    EXPECT_TRUE(backwards->getRestoreOriginalFrame());
    EXPECT_FLOAT_EQ(reversed->getDuration(), animate->getDuration());

    // Cloning makes a new Animation that holds the very same frame objects.
    Animate* copy = animate->clone();
    EXPECT_NE(copy->getAnimation(), animation);
    EXPECT_EQ(copy->getAnimation()->getFrames().at(1), animation->getFrames().at(1));
    EXPECT_FLOAT_EQ(copy->getDuration(), animate->getDuration());

    // A null animation gives a null action.
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

TEST_F(AnimateTest, BuildsFramesFromFilesAndSkipsAFileThatGivesNoTexture) {
    Animation* animation = Animation::create();
    // Stdout is captured while frames are added so the message for the file that loads no texture
    // can be searched.
    StdoutCapture capture;
    for (const char* name : {"red.png", "missing.png", "green.png", "blue.png"}) {
        animation->addSpriteFrameWithFile(name);
    }
    const std::string log = capture.finish();
    EXPECT_NE(log.find("Animation::addSpriteFrameWithFile: no frame for \"missing.png\""), std::string::npos)
        << log;

    // The missing file adds no frame, leaving red, green and blue in that order.
    ASSERT_EQ(animation->getFrames().size(), 3u);
    for (AnimationFrame* frame : animation->getFrames()) {
        EXPECT_EQ(frame->getDelayUnits(), 1.0f);
        // Each frame made from a file covers its whole 8x8 texture.
        EXPECT_TRUE(frame->getSpriteFrame()->getRect().equals(tessera::Rect(0, 0, 8, 8)));
    }
    EXPECT_EQ(animation->getFrames().at(1)->getSpriteFrame()->getTexture(), texture("green.png"));
    animation->setDelayPerUnit(0.1f);
    // Duration is the sum of delay units times delay per unit: 3 * 1 * 0.1 = 0.3 s.
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    EXPECT_EQ(animation->getLoops(), 1u);
}

}  // namespace
