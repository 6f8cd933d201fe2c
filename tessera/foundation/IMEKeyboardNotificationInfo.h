#pragma once

#include "tessera/foundation/Rect.h"

namespace tessera {

// Where the on-screen keyboard was and will be, and how long it takes to move.
class IMEKeyboardNotificationInfo {
public:
    Rect begin;
    Rect end;
    float duration = 0.0f;
};

}  // namespace tessera
