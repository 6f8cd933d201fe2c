#pragma once

namespace host {

// The orientation of the interface, numbered as the phone numbers it.
enum class InterfaceOrientation : int {
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeRight = 3,
    LandscapeLeft = 4,
};

// A set of orientations: bit n stands for the orientation numbered n.
using InterfaceOrientationMask = unsigned int;

constexpr InterfaceOrientationMask orientationMask(InterfaceOrientation orientation) {
    return 1u << static_cast<int>(orientation);
}

}  // namespace host
