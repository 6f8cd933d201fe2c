/*
 * Tests Letterbox::fit, which scales the screen's shape to the largest size inside a drawable and
 * centres it, and the mapping of a drawable pixel back to screen coordinates, with contains
 * telling the picture from the bars.
 */
#include "host/window/Letterbox.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    int screenWidth;
    int screenHeight;
    int drawableWidth;
    int drawableHeight;
    host::Letterbox expected;
};

TEST(LetterboxTest, FitsTheScreenCentredWithItsShapeKept) {
    // Scale is the smaller of the two ratios, capped at 1 only if the drawable is larger in shape:
    // 568x400 gives 0.5, so 568x320 with y (400-320)/2=40; 1000x640 gives height 563 and y 38;
    // 1500x640 gives x (1500-1136)/2=182; width 0 gives an empty box.
    const FitCase cases[] = {
        {1136, 640, 1136, 640, {0, 0, 1136, 640}},
        {1136, 640, 2272, 1280, {0, 0, 2272, 1280}},
        // Taller than the screen: bars above and below.
        {1136, 640, 568, 400, {0, 40, 568, 320}},
        {1136, 640, 1000, 640, {0, 38, 1000, 563}},
        // Wider: bars left and right.
        {1136, 640, 1500, 640, {182, 0, 1136, 640}},
        {960, 640, 1136, 640, {88, 0, 960, 640}},
        {1136, 640, 0, 480, {0, 0, 0, 0}},
    };
    for (const FitCase& each : cases) {
        const host::Letterbox box = host::Letterbox::fit(each.screenWidth, each.screenHeight,
                                                         each.drawableWidth, each.drawableHeight);
        SCOPED_TRACE(std::to_string(each.drawableWidth) + "x" + std::to_string(each.drawableHeight));
        EXPECT_EQ(box.x, each.expected.x);
        EXPECT_EQ(box.y, each.expected.y);
        EXPECT_EQ(box.width, each.expected.width);
        EXPECT_EQ(box.height, each.expected.height);
    }
}

TEST(LetterboxTest, MapsADrawablePixelToTheScreenAndTellsTheBarsApart) {
    const host::Letterbox box = host::Letterbox::fit(1136, 640, 568, 400);
    float x = 0.0f;
    float y = 0.0f;

    // Undoing the offset and the 0.5 scale: (450-0)/0.5 = 900 and (285-40)/0.5 = 490.
    box.toScreen(450.0f, 285.0f, 1136, 640, &x, &y);

    EXPECT_FLOAT_EQ(x, 900.0f);
    EXPECT_FLOAT_EQ(y, 490.0f);
    EXPECT_TRUE(box.contains(450.0f, 285.0f));
    EXPECT_TRUE(box.contains(0.0f, 40.0f));
    // The picture spans y 40 up to but not including 360, so 39.5 and 360 both fall in the bars.
    EXPECT_FALSE(box.contains(10.0f, 39.5f));
    EXPECT_FALSE(box.contains(10.0f, 360.0f));
}

}  // namespace
