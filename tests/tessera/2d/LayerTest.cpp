/*
 * Tests a Layer's input switches: touch in single or all-at-once mode with or without swallowing,
 * keyboard, and accelerometer. JournalLayer overrides each handler to append "name.call" to a
 * shared list. The fixture's recording listener writes "below.…" entries to the same list, so a
 * test compares one ordered list of who received what. Touch tests feed window points through the
 * fixture, keyboard events go straight to the director's event dispatcher, and the accelerometer
 * test pushes samples through the motion manager on a fake iOS view. Turning a switch off stops
 * its handlers from being called.
 */
#include "tessera/2d/Layer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "host/motion/MotionManager.h"
#include "platform/ios/PlatformFixture.h"
#include "support/FakeEAGLView.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEAccelerometerDispatcher.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventKeyboard.h"
#include "tessera/foundation/Touch.h"

namespace {

using tessera::Event;
using tessera::Layer;
using tessera::Touch;
using testing_support::ScreenFixture;
using Calls = std::vector<std::string>;
using TouchMode = Layer::TouchMode;

// Overrides every handler, so the calls show that the listeners reach a
// subclass's handlers; the single-touch began still answers the base's answer.
class JournalLayer : public Layer {
public:
    static JournalLayer* create(const std::string& name, Calls* calls) {
        auto* layer = new JournalLayer(name, calls);
        return tessera::autoreleaseIfInitialised(layer, layer->init());
    }

    bool onTouchBegan(Touch* touch, Event* event) override {
        note("began");
        // Returning the base's answer leaves the claim decision to Layer. The expected lists show
        // that it claims the touch, because moved and ended follow.
        return Layer::onTouchBegan(touch, event);
    }
    void onTouchMoved(Touch*, Event*) override { note("moved"); }
    void onTouchEnded(Touch*, Event*) override { note("ended"); }
    void onTouchCancelled(Touch*, Event*) override { note("cancelled"); }
    void onTouchesBegan(const std::vector<Touch*>&, Event*) override { note("touchesBegan"); }
    void onTouchesMoved(const std::vector<Touch*>&, Event*) override { note("touchesMoved"); }
    void onTouchesEnded(const std::vector<Touch*>&, Event*) override { note("touchesEnded"); }
    void onTouchesCancelled(const std::vector<Touch*>&, Event*) override { note("touchesCancelled"); }
    void onAcceleration(const tessera::Acceleration& acceleration, Event*) override {
        note("acceleration " + std::to_string(acceleration.x));
    }
    void onKeyPressed(tessera::EventKeyboard::KeyCode, Event*) override { note("keyPressed"); }
    void onKeyReleased(tessera::EventKeyboard::KeyCode, Event*) override { note("keyReleased"); }

private:
    JournalLayer(const std::string& name, Calls* calls) : _name(name), _calls(calls) {}
    // The list belongs to the caller and must outlive the layer.
    void note(const std::string& call) { _calls->push_back(_name + "." + call); }

    std::string _name;
    Calls* _calls;
};

class LayerTest : public ScreenFixture {
protected:
    // A press, a 10-point move and a release, so each of the three phases reaches the handlers
    // once.
    void tap() {
        touchDown(100.0f, 100.0f);
        touchMove(110.0f, 100.0f);
        touchUp(110.0f, 100.0f);
    }
};

TEST_F(LayerTest, CoversTheWindowFromItsPositionAsTheSceneDoes) {
    for (tessera::Node* node : {static_cast<tessera::Node*>(Layer::create()),
                                static_cast<tessera::Node*>(tessera::Scene::create())}) {
        SCOPED_TRACE(node->description());
        // Layer and Scene both take the window's size and a centre anchor, but ignore the anchor
        // for position. Their bounding box therefore starts at the position itself: (0, 0) at
        // first, then (10, 20) after the move.
        EXPECT_TRUE(node->getContentSize().equals(tessera::Size(1136.0f, 640.0f)));
        EXPECT_TRUE(node->getAnchorPoint().equals(tessera::Vec2(0.5f, 0.5f)));
        EXPECT_TRUE(node->isIgnoreAnchorPointForPosition());
        const tessera::Rect box = node->getBoundingBox();
        EXPECT_TRUE(box.origin.equals(tessera::Vec2(0.0f, 0.0f)));
        node->setPosition(tessera::Vec2(10.0f, 20.0f));
        EXPECT_TRUE(node->getBoundingBox().origin.equals(tessera::Vec2(10.0f, 20.0f)));
    }
}

struct TouchCase {
    const char* name;
    TouchMode mode;
    bool swallows;
    // What the layer and a listener drawn below it get from one tap.
    Calls expected;
};

class LayerTouchTest : public LayerTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(LayerTouchTest, TheModeDecidesTheHandlersAndWhetherTheTouchGoesOn) {
    const TouchCase& c = GetParam();
    // The listener is registered on the scene, so it sits below the layer, which is drawn above as
    // the scene's child, and it gets the layer's leftovers.
    addRecordingListener("below", scene);
    auto* layer = JournalLayer::create("layer", &calls);
    scene->addChild(layer);
    layer->setTouchMode(c.mode);
    layer->setTouchEnabled(true);
    // Changed after enabling: the listener is rebuilt with the new flag.
    layer->setSwallowsTouches(c.swallows);

    tap();
    EXPECT_EQ(calls, c.expected);

    calls.clear();
    // With touch off, the layer gets nothing and the whole tap reaches the listener below.
    layer->setTouchEnabled(false);
    tap();
    EXPECT_EQ(calls, Calls({"below.began", "below.moved", "below.ended"}));
}

// In single-touch mode with swallowing, only the layer hears the tap. Without swallowing, each
// phase reaches the layer and then the listener below. In all-at-once mode, the layer's
// multi-touch handlers run after the single-touch listener for each phase, and its swallow flag
// hides nothing.
INSTANTIATE_TEST_SUITE_P(Modes, LayerTouchTest,
                         ::testing::Values(TouchCase{"OneByOneClaimsAndSwallows",
                                                     TouchMode::ONE_BY_ONE,
                                                     true,
                                                     {"layer.began", "layer.moved", "layer.ended"}},
                                           TouchCase{"OneByOneWithoutSwallowingPassesTheTouchOn",
                                                     TouchMode::ONE_BY_ONE,
                                                     false,
                                                     {"layer.began", "below.began", "layer.moved",
                                                      "below.moved", "layer.ended", "below.ended"}},
                                           TouchCase{
                                               "AllAtOnceHidesNothing",
                                               TouchMode::ALL_AT_ONCE,
                                               true,
                                               {"below.began", "layer.touchesBegan", "below.moved",
                                                "layer.touchesMoved", "below.ended", "layer.touchesEnded"}}),
                         [](const ::testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

TEST_F(LayerTest, ARebuiltListenerKeepsTheLayersPlaceInTheDrawingOrder) {
    auto* lower = JournalLayer::create("lower", &calls);
    auto* upper = JournalLayer::create("upper", &calls);
    scene->addChild(lower, 1);
    scene->addChild(upper, 2);
    // The upper layer is enabled first, and both start without swallowing; the two swallow changes
    // below rebuild the listeners, the lower one first.
    for (Layer* layer : {upper, lower}) {
        layer->setTouchMode(TouchMode::ONE_BY_ONE);
        layer->setSwallowsTouches(false);
        layer->setTouchEnabled(true);
    }
    // Rebuilt after the upper layer's listener: it still comes first.
    lower->setSwallowsTouches(true);
    upper->setSwallowsTouches(true);

    touchDown(100.0f, 100.0f);
    touchUp(100.0f, 100.0f);
    // The upper layer swallows, so the lower one hears nothing. If the rebuild had put the lower
    // listener first, its calls would lead and the upper layer's would be swallowed.
    EXPECT_EQ(calls, Calls({"upper.began", "upper.ended"}));
}

TEST_F(LayerTest, KeyListenersComeAndGoWithTheSwitch) {
    auto* layer = JournalLayer::create("layer", &calls);
    scene->addChild(layer);
    const auto pressAndRelease = [this] {
        // Uses KEY_NONE for both events, with true for pressed and false for released. The
        // handlers note only the phase, so the key code does not matter.
        tessera::EventKeyboard pressed(tessera::EventKeyboard::KeyCode::KEY_NONE, true);
        tessera::EventKeyboard released(tessera::EventKeyboard::KeyCode::KEY_NONE, false);
        director->getEventDispatcher()->dispatchEvent(&pressed);
        director->getEventDispatcher()->dispatchEvent(&released);
    };

    // The keyboard starts off, so no handler is called.
    pressAndRelease();
    EXPECT_TRUE(calls.empty());

    layer->setKeyboardEnabled(true);
    EXPECT_TRUE(layer->isKeyboardEnabled());
    pressAndRelease();
    EXPECT_EQ(calls, Calls({"layer.keyPressed", "layer.keyReleased"}));

    calls.clear();
    // The alias pair switches the same state: turning it off through the alias stops both key
    // handlers.
    layer->setKeyboardEnabledAlias(false);
    EXPECT_FALSE(layer->isKeyboardEnabledAlias());
    pressAndRelease();
    EXPECT_TRUE(calls.empty());
}

class LayerAccelerometerTest : public PlatformFixture {
protected:
    // Deletes the shared dispatcher before the platform fixture finishes, so no dispatcher made in
    // this test is left for the next.
    void TearDown() override {
        delete tessera::TEAccelerometerDispatcher::sharedAccelerometerDispather();
        PlatformFixture::TearDown();
    }
};

TEST_F(LayerAccelerometerTest, TheSwitchTurnsTheDevicesAccelerometerOnAndOff) {
    // A fake 1136 × 640 view gives the director a GL view for the iOS platform code.
    director->setOpenGLView(
        tessera::GLView::createWithEAGLView(testing_support::FakeEAGLView::create(1136, 640)));
    tessera::Scene* scene = tessera::Scene::create();
    director->runWithScene(scene);
    steps(2);
    Calls calls;
    auto* layer = JournalLayer::create("layer", &calls);
    scene->addChild(layer);
    const host::AccelerometerData sample{0.0, 0.0, -1.0, 0.0};

    // This sample arrives before the switch is on, so nothing is noted.
    host::MotionManager::deliverAccelerometerSample(sample);
    layer->setAccelerometerEnabled(true);
    EXPECT_TRUE(layer->isAccelerometerEnabled());
    // Set while enabled; the sample after it is the only one that reaches the layer.
    layer->setAccelerometerInterval(0.05);
    host::MotionManager::deliverAccelerometerSample(sample);
    layer->setAccelerometerEnabled(false);
    host::MotionManager::deliverAccelerometerSample(sample);

    // Exactly one call, with x at 0 printed by std::to_string to six decimals.
    EXPECT_EQ(calls, Calls({"layer.acceleration 0.000000"}));
}

}  // namespace
