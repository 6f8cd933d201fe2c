/*
 * Declares test matrix helpers; translation's z defaults to 0 for 2D offsets.
 */
#pragma once

#include "tessera/foundation/tmMat4.h"

namespace testing_support {

tmMat4 identity();
tmMat4 translation(float x, float y, float z = 0.0f);

}  // namespace testing_support
