/*
 * Finds the largest centred rectangle with the screen's aspect ratio inside a drawable, and maps
 * drawable pixels back to screen pixels through it. fit returns an all-zero box for any
 * non-positive size, and toScreen then answers -1,-1.
 */
#include "host/window/Letterbox.h"

#include <cstdint>

namespace host {

Letterbox Letterbox::fit(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) {
    Letterbox box;
    if (screenWidth <= 0 || screenHeight <= 0 || drawableWidth <= 0 || drawableHeight <= 0) {
        return box;
    }
    // Compared in whole numbers so that an exact fit stays exact.
    const int64_t widthByHeight = static_cast<int64_t>(drawableWidth) * screenHeight;
    const int64_t heightByWidth = static_cast<int64_t>(drawableHeight) * screenWidth;
    if (widthByHeight <= heightByWidth) {
        box.width = drawableWidth;
        box.height = static_cast<int>(static_cast<int64_t>(drawableWidth) * screenHeight / screenWidth);
    } else {
        box.height = drawableHeight;
        box.width = static_cast<int>(static_cast<int64_t>(drawableHeight) * screenWidth / screenHeight);
    }
    // Integer division rounds the margin down, so an odd leftover puts the extra pixel on the
    // right or bottom.
    box.x = (drawableWidth - box.width) / 2;
    box.y = (drawableHeight - box.height) / 2;
    return box;
}

void Letterbox::toScreen(float drawableX, float drawableY, int screenWidth, int screenHeight, float* screenX,
                         float* screenY) const {
    // An empty box has no scale to divide by, so the point is placed outside any screen.
    if (width <= 0 || height <= 0) {
        *screenX = -1.0f;
        *screenY = -1.0f;
        return;
    }
    *screenX =
        (drawableX - static_cast<float>(x)) * static_cast<float>(screenWidth) / static_cast<float>(width);
    *screenY =
        (drawableY - static_cast<float>(y)) * static_cast<float>(screenHeight) / static_cast<float>(height);
}

bool Letterbox::contains(float drawableX, float drawableY) const {
    // Left and top edges are inside, right and bottom outside: with x = 167 and width 666,
    // drawable x 833 is already outside.
    return drawableX >= static_cast<float>(x) && drawableY >= static_cast<float>(y) &&
           drawableX < static_cast<float>(x + width) && drawableY < static_cast<float>(y + height);
}

}  // namespace host
