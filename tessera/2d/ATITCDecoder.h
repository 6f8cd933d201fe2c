#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// The three ATC formats: colours only, with explicit 4-bit alphas, with
// interpolated alphas.
enum class ATITCKind { RGB, EXPLICIT_ALPHA, INTERPOLATED_ALPHA };

// Bytes of one 4 x 4 block: 8 for RGB, 16 with alpha.
size_t atitcBytesPerBlock(ATITCKind kind);

// Decodes the ATC blocks covering width x height pixels into RGBA8888 pixels,
// rows top first; RGB blocks come out opaque.
void atitcDecode(const uint8_t* blocks, uint8_t* rgba, int width, int height, ATITCKind kind);

}  // namespace tessera
