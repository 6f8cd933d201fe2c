#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

enum class S3TCKind { DXT1, DXT3, DXT5 };

// Bytes of one 4 x 4 block: 8 for DXT1, 16 for DXT3 and DXT5.
size_t s3tcBytesPerBlock(S3TCKind kind);

// Decodes the DXT blocks covering width x height pixels into RGBA8888 pixels,
// rows top first.
void s3tcDecode(const uint8_t* blocks, uint8_t* rgba, int width, int height, S3TCKind kind);

}  // namespace tessera
