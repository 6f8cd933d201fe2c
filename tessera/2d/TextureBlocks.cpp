/*
 * Decodes images stored as rows of 4 x 4 blocks. decodeBlocks walks the blocks in order and hands
 * each to a per-format decoder that fills 16 texels. It then copies them into a packed RGB or RGBA
 * image, clipping at the right and bottom edges. The helpers read little-endian words, widen short
 * channels to 8 bits, mix palette colours, and fill texels from 2-bit colour indices or from
 * either alpha encoding.
 */
#include "tessera/2d/TextureBlocks.h"

#include <algorithm>

namespace tessera {
namespace texture_blocks {

namespace {

constexpr int kAlphaCodes = 8;
constexpr unsigned kCodeMask = 0x7;
constexpr unsigned kIndexMask = 0x3;
constexpr unsigned kNibbleMask = 0xF;
// A 4-bit alpha times 17 spans the whole byte: 15 * 17 = 255.
constexpr unsigned kNibbleToByte = 17;

}  // namespace

void decodeBlocks(const uint8_t* blocks, size_t bytesPerBlock, BlockDecoder decodeBlock, uint8_t* out,
                  int width, int height, int bytesPerPixel) {
    // A width of 6 gives 2 blocks across; the second starts at left 4 and copies min(4, 6 - 4) = 2
    // columns.
    const auto blocksAcross = static_cast<int>(blocksAlong(static_cast<uint64_t>(width)));
    const auto blocksDown = static_cast<int>(blocksAlong(static_cast<uint64_t>(height)));
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    BlockTexels texels;
    for (int blockY = 0; blockY < blocksDown; ++blockY) {
        for (int blockX = 0; blockX < blocksAcross; ++blockX) {
            decodeBlock(blocks, texels);
            // Each block uses exactly bytesPerBlock bytes, so the source must hold
            // blocksBytes(width, height, bytesPerBlock) bytes.
            blocks += bytesPerBlock;
            const int left = blockX * kBlockSide;
            const int top = blockY * kBlockSide;
            const int columns = std::min(kBlockSide, width - left);
            const int rows = std::min(kBlockSide, height - top);
            for (int row = 0; row < rows; ++row) {
                uint8_t* pixel = out + static_cast<size_t>(top + row) * rowBytes +
                                 static_cast<size_t>(left) * bytesPerPixel;
                for (int column = 0; column < columns; ++column, pixel += bytesPerPixel) {
                    const Texel& texel = texels[row * kBlockSide + column];
                    pixel[0] = texel.r;
                    pixel[1] = texel.g;
                    pixel[2] = texel.b;
                    // Any other pixel size writes only the three colour bytes and drops alpha.
                    if (bytesPerPixel == 4) {
                        pixel[3] = texel.a;
                    }
                }
            }
        }
    }
}

uint16_t littleEndian16(const uint8_t* bytes) {
    // bytes[0] is the low byte; the wider readers build on this, low half first.
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t littleEndian32(const uint8_t* bytes) {
    return static_cast<uint32_t>(littleEndian16(bytes)) | static_cast<uint32_t>(littleEndian16(bytes + 2))
                                                              << 16;
}

uint64_t littleEndian64(const uint8_t* bytes) {
    return static_cast<uint64_t>(littleEndian32(bytes)) | static_cast<uint64_t>(littleEndian32(bytes + 4))
                                                              << 32;
}

uint8_t widenChannel(unsigned value, int bits) {
    // Example: 5 bits of 31 give 31 << 3 = 248 | 31 >> 2 = 7, so 255; 6 bits of 63 give 252 | 3 =
    // 255; with 4 bits the right shift is 0, so a value becomes value * 17.
    return static_cast<uint8_t>(value << (8 - bits) | value >> (2 * bits - 8));
}

Texel expand565(uint16_t colour) {
    return {widenChannel(colour >> 11, 5), widenChannel((colour >> 5) & 0x3F, 6),
            widenChannel(colour & 0x1F, 5), 255};
}

Texel oneThirdTowards(const Texel& near, const Texel& far) {
    // Example: near 90 and far 0 give (180 + 0) / 3 = 60.
    const auto mix = [](unsigned a, unsigned b) { return static_cast<uint8_t>((2 * a + b) / 3); };
    return {mix(near.r, far.r), mix(near.g, far.g), mix(near.b, far.b), 255};
}

void paintIndices(const Texel (&palette)[4], uint32_t indices, BlockTexels& texels) {
    for (int texel = 0; texel < kTexelsPerBlock; ++texel) {
        // Texel i reads bits 2i and 2i + 1, so 16 texels use all 32 bits.
        texels[texel] = palette[(indices >> (2 * texel)) & kIndexMask];
    }
}

void decodeExplicitAlpha(const uint8_t* block, BlockTexels& texels) {
    const uint64_t alphas = littleEndian64(block);
    for (int texel = 0; texel < kTexelsPerBlock; ++texel) {
        // Texel i takes nibble i, counted from the lowest bits of the little-endian 64-bit word.
        texels[texel].a = static_cast<uint8_t>(((alphas >> (4 * texel)) & kNibbleMask) * kNibbleToByte);
    }
}

void decodeInterpolatedAlpha(const uint8_t* block, BlockTexels& texels) {
    const unsigned first = block[0];
    const unsigned second = block[1];
    unsigned palette[kAlphaCodes] = {first, second};
    // Equal ends take the six-alpha form, which alone reaches 0 and 255.
    if (first > second) {
        for (unsigned step = 1; step <= 6; ++step) {
            // With ends 255 and 0, step 1 gives (6 * 255) / 7 = 218 and step 6 gives 255 / 7 = 36.
            palette[1 + step] = ((7 - step) * first + step * second) / 7;
        }
    } else {
        for (unsigned step = 1; step <= 4; ++step) {
            palette[1 + step] = ((5 - step) * first + step * second) / 5;
        }
        // Ends of 10 and 10 fill entries 2 to 5 with 10, leaving entries 6 and 7 as 0 and 255.
        palette[6] = 0;
        palette[7] = 255;
    }
    // Dropping the two end bytes leaves 48 bits, which hold 3-bit codes for 16 texels, texel 0
    // lowest.
    const uint64_t codes = littleEndian64(block) >> 16;
    for (int texel = 0; texel < kTexelsPerBlock; ++texel) {
        texels[texel].a = static_cast<uint8_t>(palette[(codes >> (3 * texel)) & kCodeMask]);
    }
}

}  // namespace texture_blocks
}  // namespace tessera
