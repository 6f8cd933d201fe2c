#pragma once

namespace host {

// Screen geometry in points (the phone's logical pixels), origin at the top
// left, y downwards.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

struct Rect {
    Point origin;
    Size size;
};

}  // namespace host
