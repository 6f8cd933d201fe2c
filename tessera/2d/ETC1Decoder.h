#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

constexpr size_t kETC1BytesPerBlock = 8;

// Decodes the ETC1 blocks covering width x height pixels into RGB888 pixels,
// rows top first.
void etc1Decode(const uint8_t* blocks, uint8_t* rgb, int width, int height);

}  // namespace tessera
