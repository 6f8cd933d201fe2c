#pragma once

#include <string>

#include "host/ui/Geometry.h"

namespace host {

enum class UserInterfaceIdiom : int {
    Phone = 0,
    Pad = 1,
};

// The phone a run pretends to be: what the engine sees of the screen. The
// screen's bounds are in points, landscape; scale is pixels per point.
struct DeviceProfile {
    std::string name;
    Size screenBounds;
    float scale = 1.0f;
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;

    int pixelWidth() const { return static_cast<int>(screenBounds.width * scale); }
    int pixelHeight() const { return static_cast<int>(screenBounds.height * scale); }

    // "4-inch": a 1136x640 screen, the default.
    static const DeviceProfile& fourInchPhone();
    // "3.5-inch": a 960x640 screen.
    static const DeviceProfile& threeAndAHalfInchPhone();
    // The profile of that name, or null.
    static const DeviceProfile* named(const std::string& name);
};

}  // namespace host
