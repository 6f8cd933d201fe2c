/*
 * Checks touch and event defaults, then the listener classes. It covers which callbacks make each
 * listener available, how a swallowing one-by-one listener is cloned, and how keyboard and
 * acceleration events reach the callbacks of a registered listener. The availability rules come
 * from a gtest value-parameterized table whose factories build a fresh listener for each case. The
 * dispatch tests run on ListenerFixture, which turns the engine's event dispatcher on after
 * EngineFixture's setup. Listeners are added with fixed priorities and fed events directly through
 * dispatchEvent.
 */
#include "tessera/foundation/EventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/EngineFixture.h"
#include "tessera/foundation/EventAcceleration.h"
#include "tessera/foundation/EventCustom.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventKeyboard.h"
#include "tessera/foundation/EventListenerAcceleration.h"
#include "tessera/foundation/EventListenerKeyboard.h"
#include "tessera/foundation/EventListenerTouchAllAtOnce.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/EventTouch.h"
#include "tessera/foundation/Touch.h"

namespace {

using tessera::Acceleration;
using tessera::Event;
using tessera::EventAcceleration;
using tessera::EventKeyboard;
using tessera::EventListener;
using tessera::EventListenerAcceleration;
using tessera::EventListenerKeyboard;
using tessera::EventListenerTouchAllAtOnce;
using tessera::EventListenerTouchOneByOne;
using tessera::EventTouch;
using tessera::Touch;
using testing_support::EngineFixture;

// The first setTouchInfo sets the start point, and each later call moves the current point into
// previous. With (10,20), (15,25) and (17,28) given in that order, the start is the first, the
// point is the third and the previous is the second.
TEST(TouchTest, TheStartPointIsTheFirstPositionAndThePreviousPointTheOneBeforeTheLatest) {
    Touch touch;
    touch.setTouchInfo(3, 10.0f, 20.0f);
    touch.setTouchInfo(3, 15.0f, 25.0f);
    touch.setTouchInfo(3, 17.0f, 28.0f);

    EXPECT_EQ(touch.getId(), 3);
    EXPECT_TRUE(touch.getStartPoint().equals(tessera::Vec2(10.0f, 20.0f)));
    EXPECT_TRUE(touch.getPoint().equals(tessera::Vec2(17.0f, 28.0f)));
    EXPECT_TRUE(touch.getPreviousPoint().equals(tessera::Vec2(15.0f, 25.0f)));
}

TEST(EventTest, ANewEventIsNotStoppedAndHasNoCurrentTarget) {
    tessera::EventCustom custom("name");
    EventTouch touch;
    // Both a custom and a touch event are checked through an Event pointer, so the same base-class
    // accessors are exercised on each kind.
    for (Event* event : std::vector<Event*>{&custom, &touch}) {
        EXPECT_FALSE(event->isStopped());
        EXPECT_EQ(event->getCurrentTarget(), nullptr);
    }
    EXPECT_EQ(custom.getType(), Event::Type::CUSTOM);
    EXPECT_EQ(custom.getUserData(), nullptr);
    EXPECT_EQ(touch.getType(), Event::Type::TOUCH);
}

// One row of the availability table. name labels the case in test output, make builds the
// listener, and available and listenerID are the results expected from it.
struct AvailabilityCase {
    const char* name;
    std::function<EventListener*()> make;
    bool available;
    const char* listenerID;
};

// gtest calls this to print a parameter, so a failure shows the case's name rather than a byte
// dump of the struct.
void PrintTo(const AvailabilityCase& c, std::ostream* os) {
    *os << c.name;
}

class AvailabilityTest : public EngineFixture, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(AvailabilityTest, AListenerIsAvailableWhenItHasTheCallbacksItNeeds) {
    EventListener* listener = GetParam().make();
    EXPECT_EQ(listener->checkAvailable(), GetParam().available);
    EXPECT_EQ(listener->getListenerID(), GetParam().listenerID);
    // Before registration a listener reports itself as unregistered and paused, yet enabled.
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_TRUE(listener->isPaused());
    EXPECT_TRUE(listener->isEnabled());
}

// Do-nothing callbacks, because in these cases only whether a callback is set matters to
// checkAvailable.
const auto noTouch = [](Touch*, Event*) {};
const auto noTouches = [](const std::vector<Touch*>&, Event*) {};
const auto noKey = [](EventKeyboard::KeyCode, Event*) {};

// A one-by-one listener needs onTouchBegan, and moved plus ended are not enough. All-at-once needs
// at least one callback, and ended or cancelled alone suffices. Keyboard needs pressed or
// released. Acceleration is available even with a null callback.
INSTANTIATE_TEST_SUITE_P(
    Cases, AvailabilityTest,
    ::testing::Values(AvailabilityCase{"OneByOneWithoutBegan",
                                       [] {
                                           auto* listener = EventListenerTouchOneByOne::create();
                                           listener->onTouchMoved = noTouch;
                                           listener->onTouchEnded = noTouch;
                                           return listener;
                                       },
                                       false, "__te_touch_one_by_one"},
                      AvailabilityCase{"OneByOneWithBegan",
                                       [] {
                                           auto* listener = EventListenerTouchOneByOne::create();
                                           listener->onTouchBegan = [](Touch*, Event*) { return true; };
                                           return listener;
                                       },
                                       true, "__te_touch_one_by_one"},
                      AvailabilityCase{"AllAtOnceWithNothing",
                                       [] { return EventListenerTouchAllAtOnce::create(); }, false,
                                       "__te_touch_all_at_once"},
                      AvailabilityCase{"AllAtOnceWithOnlyEnded",
                                       [] {
                                           auto* listener = EventListenerTouchAllAtOnce::create();
                                           listener->onTouchesEnded = noTouches;
                                           return listener;
                                       },
                                       true, "__te_touch_all_at_once"},
                      AvailabilityCase{"AllAtOnceWithOnlyCancelled",
                                       [] {
                                           auto* listener = EventListenerTouchAllAtOnce::create();
                                           listener->onTouchesCancelled = noTouches;
                                           return listener;
                                       },
                                       true, "__te_touch_all_at_once"},
                      AvailabilityCase{"KeyboardWithNeither", [] { return EventListenerKeyboard::create(); },
                                       false, "__te_keyboard"},
                      AvailabilityCase{"KeyboardWithReleased",
                                       [] {
                                           auto* listener = EventListenerKeyboard::create();
                                           listener->onKeyReleased = noKey;
                                           return listener;
                                       },
                                       true, "__te_keyboard"},
                      AvailabilityCase{"AccelerationAlways",
                                       [] { return EventListenerAcceleration::create(nullptr); }, true,
                                       "__te_acceleration"}));

class ListenerFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Every test in this fixture dispatches events, so the dispatcher is switched on here once
        // for all of them.
        director->getEventDispatcher()->setEnabled(true);
    }
};

TEST_F(ListenerFixture, ACloneOfASwallowingOneByOneListenerSwallowsAndStartsWithItsClaims) {
    Touch touch;
    touch.setTouchInfo(0, 1.0f, 2.0f);
    auto* source = EventListenerTouchOneByOne::create();
    source->setSwallowTouches(true);
    int began = 0;
    source->onTouchBegan = [&began](Touch*, Event*) {
        ++began;
        return true;
    };
    // Dispatching the touch makes onTouchBegan return true, so the listener claims the touch. The
    // clone is taken only after that, to show that the claim carries over.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(source, 1);
    EventTouch event;
    event.setTouches({&touch});
    director->getEventDispatcher()->dispatchEvent(&event);
    ASSERT_EQ(source->getClaimedTouches(), std::vector<Touch*>({&touch}));

    EventListenerTouchOneByOne* copy = source->clone();

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_TRUE(copy->isSwallowTouches());
    EXPECT_EQ(copy->getClaimedTouches(), std::vector<Touch*>({&touch}));
    // The copy starts unregistered even though its source was added to the dispatcher.
    EXPECT_FALSE(copy->isRegistered());
    // The copied callback still captures began by reference. One call from dispatch plus this
    // direct call gives 2.
    copy->onTouchBegan(&touch, &event);
    EXPECT_EQ(began, 2) << "the callbacks are copies of the source's";
}

TEST_F(ListenerFixture, AKeyboardListenerRoutesPressesAndReleasesToTheirCallbacks) {
    std::vector<std::string> calls;
    auto* listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&calls](EventKeyboard::KeyCode code, Event*) {
        calls.push_back("pressed " + std::to_string(static_cast<int>(code)));
    };
    // Only onKeyPressed is set at this point, and the listener is still accepted for registration.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    // Code 7 is an arbitrary key. It shows up in the record as "pressed 7".
    EventKeyboard pressed(static_cast<EventKeyboard::KeyCode>(7), true);
    EventKeyboard released(static_cast<EventKeyboard::KeyCode>(7), false);
    director->getEventDispatcher()->dispatchEvent(&pressed);
    // onKeyReleased is still unset, so this first release records nothing.
    director->getEventDispatcher()->dispatchEvent(&released);
    listener->onKeyReleased = [&calls](EventKeyboard::KeyCode, Event*) { calls.push_back("released"); };
    // The same release event is dispatched again after the callback is set, so exactly one
    // "released" is recorded.
    director->getEventDispatcher()->dispatchEvent(&released);

    EXPECT_EQ(calls, std::vector<std::string>({"pressed 7", "released"}));
}

TEST_F(ListenerFixture, AnAccelerationListenerGetsTheSampleOfTheEvent) {
    std::vector<double> samples;
    auto* listener = EventListenerAcceleration::create([&samples](const Acceleration& sample, Event*) {
        samples.insert(samples.end(), {sample.x, sample.y, sample.z, sample.timestamp});
    });
    director->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Always available, even with nothing to call.
    director->getEventDispatcher()->addEventListenerWithFixedPriority(
        EventListenerAcceleration::create(nullptr), 2);

    // Every value is an exact binary fraction, so comparing the doubles with EXPECT_EQ is exact.
    Acceleration sample;
    sample.x = 0.25;
    sample.y = -1.0;
    sample.z = 0.5;
    sample.timestamp = 12.5;
    EventAcceleration event(sample);
    director->getEventDispatcher()->dispatchEvent(&event);

    // Only the first listener records anything. The second, with its null callback, leaves the
    // record untouched.
    EXPECT_EQ(samples, std::vector<double>({0.25, -1.0, 0.5, 12.5}));
}

}  // namespace
