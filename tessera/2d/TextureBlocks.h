#pragma once

#include <cstddef>
#include <cstdint>

namespace tessera {

// What the ETC1, S3TC and ATITC decoders share: 4 x 4 blocks stored in rows
// of blocks, and their colour and alpha encodings.
namespace texture_blocks {

constexpr int kBlockSide = 4;
constexpr int kTexelsPerBlock = kBlockSide * kBlockSide;

struct Texel {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};

// The texels of one block, row by row.
using BlockTexels = Texel[kTexelsPerBlock];
using BlockDecoder = void (*)(const uint8_t* block, BlockTexels& texels);

// Blocks across or down an edge of `pixels`; a partial block counts whole.
inline uint64_t blocksAlong(uint64_t pixels) {
    return (pixels + kBlockSide - 1) / kBlockSide;
}

// Bytes of the blocks that cover width x height pixels.
inline uint64_t blocksBytes(uint64_t width, uint64_t height, uint64_t bytesPerBlock) {
    return blocksAlong(width) * blocksAlong(height) * bytesPerBlock;
}

// Decodes every block covering width x height pixels into `out`, `bytesPerPixel`
// (3: R, G, B; 4: R, G, B, A) a pixel, rows top first; the texels of the
// right and bottom blocks that fall outside the image are dropped.
void decodeBlocks(const uint8_t* blocks, size_t bytesPerBlock, BlockDecoder decodeBlock, uint8_t* out,
                  int width, int height, int bytesPerPixel);

uint16_t littleEndian16(const uint8_t* bytes);
uint32_t littleEndian32(const uint8_t* bytes);
uint64_t littleEndian64(const uint8_t* bytes);

// A channel of `bits` bits (4 to 8) in 8: its top bits repeat below it, so that the
// largest value becomes 255 and the smallest 0.
uint8_t widenChannel(unsigned value, int bits);
// A 5-6-5 colour in 8 bits a channel, opaque.
Texel expand565(uint16_t colour);
// Two thirds of `near` and one third of `far`: (2 near + far) / 3, rounded down.
Texel oneThirdTowards(const Texel& near, const Texel& far);

// Each texel takes the palette entry its 2-bit index names, texel 0 lowest.
void paintIndices(const Texel (&palette)[4], uint32_t indices, BlockTexels& texels);

// The 16 alphas of an 8-byte block of explicit 4-bit alphas, times 17.
void decodeExplicitAlpha(const uint8_t* block, BlockTexels& texels);
// The 16 alphas of an 8-byte block of two end alphas and 3-bit codes.
void decodeInterpolatedAlpha(const uint8_t* block, BlockTexels& texels);

}  // namespace texture_blocks
}  // namespace tessera
