/*
 * Checks WindowTouches, which turns SDL mouse and finger events into touches in the game screen's
 * points for a window where the picture is letterboxed. Each test feeds events one at a time
 * through the fixture's translate, which passes the same window mapping and an emptied touch set
 * each time. Everything carried from one event to the next lives in the WindowTouches object: the
 * live mouse press and fingers, their identifiers and their last places. cancelAll empties that
 * state, and liveCount reports how many touches are in it.
 */
#include "host/window/WindowTouches.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using host::TouchPhase;
using host::TouchSet;
using host::WindowTouches;

// The 4-inch phone's screen in a window of half its size with 40 points of
// bar above and below: window point (x, y) is screen pixel (2x, 2(y - 40)),
// that is screen point (x, y - 40).
WindowTouches::Mapping halfSizeWindow() {
    WindowTouches::Mapping mapping;
    mapping.windowWidth = 568;
    mapping.windowHeight = 400;
    mapping.drawableWidth = 568;
    mapping.drawableHeight = 400;
    // Fitting 1136 x 640 into 568 x 400 takes the smaller scale, min(568/1136, 400/640) = 0.5,
    // which gives a 568 x 320 picture and (400 - 320) / 2 = 40 rows of bar above and below.
    mapping.letterbox = host::Letterbox::fit(1136, 640, 568, 400);
    mapping.screenWidth = 1136;
    mapping.screenHeight = 640;
    mapping.screenScale = 2.0f;
    return mapping;
}

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.which = which;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

class WindowTouchesTest : public ::testing::Test {
protected:
    // The phase and touches of the event, or false when it is no touch.
    bool translate(const SDL_Event& event) {
        // Cleared first, so touches[0] in the tests is this event's touch and never one left from
        // the call before.
        touches.clear();
        return windowTouches.translate(event, halfSizeWindow(), &phase, &touches);
    }

    WindowTouches windowTouches;
    TouchPhase phase = TouchPhase::Began;
    TouchSet touches;
};

TEST_F(WindowTouchesTest, TheLeftButtonIsOneFingerFromPressToRelease) {
    ASSERT_TRUE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 450, 285)));
    EXPECT_EQ(phase, TouchPhase::Began);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].identifier, WindowTouches::kMouseIdentifier);
    // Window (450, 285) lies 285 - 40 = 245 below the top bar, and at half size one window point
    // is one screen point, so the touch lands at (450, 245).
    EXPECT_FLOAT_EQ(touches[0].location.x, 450.0f);
    EXPECT_FLOAT_EQ(touches[0].location.y, 245.0f);

    ASSERT_TRUE(translate(mouseMotion(460, 290)));
    EXPECT_EQ(phase, TouchPhase::Moved);
    EXPECT_EQ(touches[0].identifier, WindowTouches::kMouseIdentifier);

    ASSERT_TRUE(translate(mouseButton(SDL_MOUSEBUTTONUP, 470, 300)));
    EXPECT_EQ(phase, TouchPhase::Ended);
    EXPECT_FLOAT_EQ(touches[0].location.x, 470.0f);
    EXPECT_FLOAT_EQ(touches[0].location.y, 260.0f);
    // The release ends the only live touch.
    EXPECT_EQ(windowTouches.liveCount(), 0u);

    EXPECT_FALSE(translate(mouseMotion(480, 300))) << "a mouse moved with no button held is no touch";
}

TEST_F(WindowTouchesTest, IgnoresWhatIsNoFingerOnThePicture) {
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20))) << "on the bar above the picture";
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONUP, 100, 20)));
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT)));
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)))
        << "SDL's mouse copy of a finger would touch twice";
    EXPECT_FALSE(translate(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f, SDL_MOUSE_TOUCHID)))
        << "SDL's finger copy of the mouse would touch twice";
    EXPECT_FALSE(translate(finger(SDL_FINGERMOTION, 4, 0.5f, 0.5f))) << "a finger that never landed";
    // None of the refused events left a touch behind.
    EXPECT_EQ(windowTouches.liveCount(), 0u);
}

TEST_F(WindowTouchesTest, EachFingerKeepsItsOwnIdentifierApartFromTheMouse) {
    ASSERT_TRUE(translate(finger(SDL_FINGERDOWN, 10, 0.25f, 0.5f)));
    const intptr_t first = touches[0].identifier;
    // The finger's normalized x of 0.25 is 0.25 * 568 = 142 window points; its y of 0.5 is 200,
    // less the 40-point bar, so 160.
    EXPECT_FLOAT_EQ(touches[0].location.x, 142.0f);
    EXPECT_FLOAT_EQ(touches[0].location.y, 160.0f);
    ASSERT_TRUE(translate(finger(SDL_FINGERDOWN, 11, 0.75f, 0.5f)));
    const intptr_t second = touches[0].identifier;
    // The mouse goes down while both fingers are still live, so three identifiers are in use at
    // once.
    ASSERT_TRUE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 300, 200)));

    EXPECT_NE(first, second);
    EXPECT_NE(first, WindowTouches::kMouseIdentifier);
    EXPECT_NE(second, WindowTouches::kMouseIdentifier);
    ASSERT_TRUE(translate(finger(SDL_FINGERMOTION, 10, 0.3f, 0.5f)));
    EXPECT_EQ(touches[0].identifier, first);
    ASSERT_TRUE(translate(finger(SDL_FINGERUP, 10, 0.3f, 0.5f)));
    EXPECT_EQ(phase, TouchPhase::Ended);
    EXPECT_EQ(touches[0].identifier, first);
    // Finger 10 has ended; finger 11 and the mouse stay live.
    EXPECT_EQ(windowTouches.liveCount(), 2u);
}

TEST_F(WindowTouchesTest, ATouchDraggedOffThePictureStaysOnTheScreensEdge) {
    ASSERT_TRUE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 560, 300)));
    ASSERT_TRUE(translate(mouseMotion(700, 390)));

    // The drag leaves the window at (700, 390); x is held to the screen's 568-point width, and y,
    // at 390 - 40 = 350, is held to its 320-point height.
    EXPECT_FLOAT_EQ(touches[0].location.x, 568.0f);
    EXPECT_FLOAT_EQ(touches[0].location.y, 320.0f);
}

TEST_F(WindowTouchesTest, CancellingEndsEveryLiveTouchWhereItWasLast) {
    ASSERT_TRUE(translate(mouseButton(SDL_MOUSEBUTTONDOWN, 450, 285)));
    ASSERT_TRUE(translate(finger(SDL_FINGERDOWN, 10, 0.25f, 0.5f)));

    // cancelAll returns the live touches; here the mouse, pressed first, comes first, still at its
    // press point y 245 because it never moved.
    const TouchSet cancelled = windowTouches.cancelAll();

    ASSERT_EQ(cancelled.size(), 2u);
    EXPECT_EQ(cancelled[0].identifier, WindowTouches::kMouseIdentifier);
    EXPECT_FLOAT_EQ(cancelled[0].location.y, 245.0f);
    EXPECT_EQ(windowTouches.liveCount(), 0u);
    // After cancelAll neither the mouse press nor finger 10 is live, so their releases are no
    // touch.
    EXPECT_FALSE(translate(mouseButton(SDL_MOUSEBUTTONUP, 450, 285))) << "the release of a cancelled touch";
    EXPECT_FALSE(translate(finger(SDL_FINGERUP, 10, 0.25f, 0.5f)));
    // A second cancel finds nothing live.
    EXPECT_TRUE(windowTouches.cancelAll().empty());
}

}  // namespace
