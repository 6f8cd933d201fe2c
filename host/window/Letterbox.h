#pragma once

namespace host {

// Where the phone's screen is shown inside a window's drawable: as large as
// fits with its aspect ratio kept, centred, the rest left black. Pixels on
// both sides, counted from the top-left corner.
struct Letterbox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static Letterbox fit(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight);

    // A drawable pixel as a pixel of the screen; outside the picture it lies
    // outside 0..screen size.
    void toScreen(float drawableX, float drawableY, int screenWidth, int screenHeight, float* screenX,
                  float* screenY) const;
    bool contains(float drawableX, float drawableY) const;
};

}  // namespace host
