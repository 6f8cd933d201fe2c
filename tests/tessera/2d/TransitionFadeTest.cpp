/*
 * Tests TransitionFade on a GL fixture, frame by frame, along with how transitions turn touch
 * dispatch off and on. For each frame, tapAndStep records the lifecycle calls JournalScene notes,
 * the running scene, the fade layer's opacity, whether the incoming scene is visible and whose
 * listener took a tap made just before. Scene A is red, and scene B is green. B gets an extra
 * retain in SetUp, balanced in TearDown, so b stays valid for every record. A has no such retain,
 * which is why its destruction shows up in the journal at hand-over. Further cases cover a fade
 * from nothing, a fade into another fade, refused arguments to create, and two overlapping bare
 * transitions.
 */
#include "tessera/2d/TransitionFade.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "JournalNode.h"
#include "support/StdoutCapture.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"

namespace {

using tessera::Color4B;
using testing_support::Journal;
using testing_support::JournalScene;
using testing_support::pixelAt;

// The tag tapAndStep uses to find the fade's colour layer under the running scene and read its
// opacity.
constexpr int kFadeTag = static_cast<int>(0xFADEFADEu);

struct FrameRecord {
    // The journal's calls during the frame.
    std::vector<std::string> calls;
    // The running scene after it.
    std::string running;
    // The fade layer's opacity after it; -1 without one.
    int fadeOpacity = -1;
    // Whether scene b is visible after the frame.
    bool inSceneVisible = false;
    // Whose listener a tap made just before the frame reached.
    std::vector<std::string> touched;
};

using Calls = std::vector<std::string>;

class TransitionFadeTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        a = colourScene("A", kRed);
        b = colourScene("B", kGreen);
        b->retain();
    }

    void TearDown() override {
        b->release();
        GLFixture::TearDown();
    }

    // A scene of one colour whose layer notes the touches it gets.
    JournalScene* colourScene(const std::string& name, Color4B colour) {
        // The layer's listener returns true, so it claims each touch and appends the scene's name
        // to touched. The name is captured by value.
        JournalScene* scene = JournalScene::create(name, &journal);
        tessera::LayerColor* layer = tessera::LayerColor::create(colour);
        scene->addChild(layer);
        auto* listener = tessera::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name](tessera::Touch*, tessera::Event*) {
            touched.push_back(name);
            return true;
        };
        // Registered with scene-graph priority on the layer, so the listener only takes touches
        // while that layer is in a running scene.
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
        return scene;
    }

    // Taps the centre of the screen through the GL view.
    void tap() {
        // One touch, id 1, at the point centre() reads. Begin and end are both sent, so each tap
        // is complete within its frame.
        const intptr_t id = 1;
        float x = 568.0f;
        float y = 320.0f;
        director->getOpenGLView()->handleTouchesBegin(1, &id, &x, &y);
        director->getOpenGLView()->handleTouchesEnd(1, &id, &x, &y);
    }

    // Any other non-null scene is reported as "fade", since only A, B and transitions run in these
    // tests.
    std::string nameOf(tessera::Node* scene) const {
        if (scene == a) {
            return "A";
        }
        if (scene == b) {
            return "B";
        }
        return scene != nullptr ? "fade" : "none";
    }

    // Taps, then steps one frame, and notes what that frame did.
    FrameRecord tapAndStep() {
        // Both logs are cleared first, so each record holds only this tap and this frame.
        journal.calls.clear();
        touched.clear();
        tap();
        FrameRecord record;
        // touched is copied before step(), so it shows who took the tap dispatched before the
        // frame ran.
        record.touched = touched;
        step();
        record.calls = journal.calls;
        tessera::Node* running = director->getRunningScene();
        record.running = nameOf(running);
        if (tessera::Node* fade = running->getChildByTag(kFadeTag)) {
            record.fadeOpacity = fade->getOpacity();
        }
        record.inSceneVisible = b->isVisible();
        return record;
    }

    // Reads the whole frame back, which is slow, so callers read only the frames they check.
    Color4B centre() { return pixelAt(readFrame(), 568, 320); }

    static constexpr Color4B kRed{255, 0, 0, 255};
    static constexpr Color4B kGreen{0, 255, 0, 255};
    static constexpr Color4B kWhite{255, 255, 255, 255};
    static constexpr Color4B kBlack{0, 0, 0, 255};

    Journal journal;
    std::vector<std::string> touched;
    JournalScene* a = nullptr;
    JournalScene* b = nullptr;
};

// Frame 1 switches to the transition; the fade's first step, at frame 2,
// shows opacity 0; thirty frames of 1/60 s later (0.5 s) the colour is
// full and the incoming scene shows beneath it; at frame 62 the fade is
// over, and the hand-over step scheduled then runs in the next update.
TEST_F(TransitionFadeTest, FadesOutThroughTheColourAndHandsOverTheFrameAfterItEnds) {
    // Two steps let A settle as the running scene before the replace.
    director->runWithScene(a);
    steps(2);
    director->replaceScene(tessera::TransitionFade::create(1.0f, b, tessera::Color3B(255, 255, 255)));

    // Reading the screen back is slow: only the frames looked at are read.
    const std::set<int> framesRead = {1, 17, 32, 47, 62, 63};
    // Entry 0 is a placeholder, so frames[n] is frame n.
    std::vector<FrameRecord> frames(1);
    std::map<int, Color4B> centres;
    // Sixty-four frames cover the switch, sixty-one frames of fade from frame 2 to frame 62, the
    // hand-over at frame 63 and one more frame for the tap that B takes.
    for (int frame = 1; frame <= 64; ++frame) {
        frames.push_back(tapAndStep());
        if (framesRead.count(frame) != 0) {
            centres[frame] = centre();
        }
    }

    EXPECT_EQ(frames[1].touched, Calls({"A"})) << "tapped before the switch";
    EXPECT_EQ(frames[1].calls, Calls({"A.onExitTransitionDidStart", "B.onEnter"}));
    EXPECT_EQ(frames[1].fadeOpacity, 0);
    EXPECT_FALSE(frames[1].inSceneVisible);
    EXPECT_TRUE(testing_support::colourNear(centres[1], kRed));

    for (int frame = 2; frame <= 62; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const FrameRecord& record = frames[static_cast<size_t>(frame)];
        EXPECT_EQ(record.running, "fade");
        EXPECT_TRUE(record.touched.empty()) << "a touch during the fade reaches nobody";
        EXPECT_TRUE(record.calls.empty());
        // B is hidden for the first half of the fade and shown from frame 32, when the colour is
        // full.
        EXPECT_EQ(record.inSceneVisible, frame >= 32);
        const int previous = frames[static_cast<size_t>(frame - 1)].fadeOpacity;
        // Opacity rises strictly over frames 3 to 32 and falls strictly over frames 33 to 62.
        if (frame > 2 && frame <= 32) {
            EXPECT_GT(record.fadeOpacity, previous);
        } else if (frame > 32) {
            EXPECT_LT(record.fadeOpacity, previous);
        }
    }
    EXPECT_EQ(frames[2].fadeOpacity, 0);
    EXPECT_EQ(frames[32].fadeOpacity, 255);
    EXPECT_EQ(frames[62].fadeOpacity, 0);
    // Frame 17 is 15 of the 30 half-way frames, so the white is at about half opacity over red,
    // which gives (255, 128, 128). Frame 47 is the same over green.
    EXPECT_TRUE(testing_support::colourNear(centres[17], Color4B(255, 128, 128, 255)));
    EXPECT_TRUE(testing_support::colourNear(centres[32], kWhite));
    EXPECT_TRUE(testing_support::colourNear(centres[47], Color4B(128, 255, 128, 255)));
    EXPECT_TRUE(testing_support::colourNear(centres[62], kGreen));

    EXPECT_EQ(frames[63].running, "B");
    EXPECT_TRUE(frames[63].touched.empty()) << "tapped before the hand-over";
    // A is destroyed in the hand-over frame because nothing else retains it.
    EXPECT_EQ(frames[63].calls, Calls({"A.onExit", "B.onEnterTransitionDidFinish",
                                       "A.cleanup without a parent", "A.destroyed"}));
    EXPECT_TRUE(testing_support::colourNear(centres[63], kGreen));
    EXPECT_EQ(frames[64].touched, Calls({"B"}));
    EXPECT_TRUE(director->getEventDispatcher()->isEnabled());
}

TEST_F(TransitionFadeTest, WithNothingRunningFadesFromAnEmptyScene) {
    // Nothing is running, so the transition itself becomes the running scene and has no outgoing
    // scene.
    director->runWithScene(tessera::TransitionFade::create(1.0f, b, tessera::Color3B(255, 255, 255)));
    step();  // the zero-delta frame after the start

    std::vector<FrameRecord> frames(1);
    std::map<int, Color4B> centres;
    for (int frame = 1; frame <= 63; ++frame) {
        frames.push_back(tapAndStep());
        if (frame == 1 || frame == 32) {
            centres[frame] = centre();
        }
    }
    EXPECT_EQ(frames[1].calls, Calls({"B.onEnter"}));
    // The empty outgoing scene shows black at the start.
    EXPECT_TRUE(testing_support::colourNear(centres[1], kBlack));
    EXPECT_TRUE(testing_support::colourNear(centres[32], kWhite));
    EXPECT_EQ(frames[62].running, "fade");
    EXPECT_EQ(frames[63].running, "B");
    // Only B is journaled, since there is no A to exit.
    EXPECT_EQ(frames[63].calls, Calls({"B.onEnterTransitionDidFinish"}));
}

// The inner fade enters with the outer one and is still fading when the outer
// one hands over to it (sending the outer one no exit): touches come back when
// the inner one has ended.
TEST_F(TransitionFadeTest, AFadeIntoAnotherFadeGivesTouchesBackWhenTheInnerOneEnds) {
    director->runWithScene(a);
    steps(2);
    const tessera::Color3B white(255, 255, 255);
    // The inner fade lasts 2 s and the outer fade 1 s, so the inner one is still fading when the
    // outer one hands over around frame 63.
    tessera::TransitionFade* inner = tessera::TransitionFade::create(2.0f, b, white);
    director->replaceScene(tessera::TransitionFade::create(1.0f, inner, white));

    tapAndStep();  // the switch, before which A takes the tap
    for (int frame = 2; frame <= 80; ++frame) {
        EXPECT_TRUE(tapAndStep().touched.empty()) << "frame " << frame;
    }
    // By frame 80 the outer fade has handed over, and the inner fade is the running scene.
    ASSERT_EQ(director->getRunningScene(), inner) << "the outer fade has handed over";

    FrameRecord record;
    // The 200-frame bound leaves room past the inner fade's 2 s, which is 120 frames of 1/60 s.
    // The loop stops as soon as B runs.
    for (int frame = 81; frame <= 200 && record.running != "B"; ++frame) {
        record = tapAndStep();
        EXPECT_TRUE(record.touched.empty()) << "frame " << frame;
    }
    ASSERT_EQ(record.running, "B");
    // Only after the inner fade ends does a tap reach B.
    EXPECT_EQ(tapAndStep().touched, Calls({"B"}));
}

class TransitionFadeCreateTest : public testing_support::EngineFixture {
protected:
    Journal journal;
};

TEST_F(TransitionFadeCreateTest, IsNullWithoutAnIncomingSceneOrWithTheRunningOne) {
    JournalScene* running = JournalScene::create("running", &journal);
    director->runWithScene(running);
    steps(2);

    testing_support::StdoutCapture capture;
    EXPECT_EQ(tessera::TransitionFade::create(1.0f, nullptr, tessera::Color3B(0, 0, 0)), nullptr);
    EXPECT_EQ(tessera::TransitionFade::create(1.0f, running, tessera::Color3B(0, 0, 0)), nullptr);
    // The null returned by create is passed to replaceScene, which must leave the running scene in
    // place.
    director->replaceScene(tessera::TransitionFade::create(1.0f, nullptr, tessera::Color3B(0, 0, 0)));
    const std::string output = capture.finish();
    EXPECT_NE(output.find("refusing a null incoming scene"), std::string::npos) << output;
    EXPECT_NE(output.find("refusing the running scene as the incoming one"), std::string::npos) << output;

    journal.calls.clear();
    steps(2);
    EXPECT_EQ(director->getRunningScene(), running);
    // Neither refused transition caused any lifecycle call.
    EXPECT_TRUE(journal.calls.empty());
}

// A transition with nothing of its own to show.
class BareTransition : public tessera::TransitionScene {
public:
    static BareTransition* create(tessera::Scene* inScene) {
        auto* transition = new BareTransition();
        // The new object and the result of initWithDuration are passed together to
        // autoreleaseIfInitialised.
        return tessera::autoreleaseIfInitialised(transition, transition->initWithDuration(1.0f, inScene));
    }
};

using TransitionDispatchTest = TransitionFadeCreateTest;

TEST_F(TransitionDispatchTest, ATransitionEndingWhileAnotherStillRunsLeavesTouchesOff) {
    tessera::EventDispatcher* dispatcher = director->getEventDispatcher();
    // Dispatch starts enabled, so any change comes from the transitions.
    dispatcher->setEnabled(true);
    BareTransition* first = BareTransition::create(JournalScene::create("B", &journal));
    BareTransition* second = BareTransition::create(JournalScene::create("C", &journal));

    // onEnter and onExit are called directly, not through the director, so the two transitions
    // overlap.
    first->onEnter();
    second->onEnter();
    first->onExit();
    // The first transition ends while the second is still entered, so touches stay off.
    EXPECT_FALSE(dispatcher->isEnabled());
    second->onExit();
    // Touches come back only when the last of the two transitions has exited.
    EXPECT_TRUE(dispatcher->isEnabled());
}

}  // namespace
