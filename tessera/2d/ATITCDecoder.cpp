/*
 * Decodes ATC texture blocks to RGBA by handing a per-kind block decoder to the shared block
 * walker. Every kind decodes an 8-byte colour block from two end colours and a 2-bit index per
 * texel; the alpha kinds put an 8-byte alpha block before it.
 */
#include "tessera/2d/ATITCDecoder.h"

#include "tessera/2d/TextureBlocks.h"

namespace tessera {

namespace {

using texture_blocks::BlockTexels;
using texture_blocks::Texel;

constexpr size_t kColourBlockBytes = 8;
constexpr size_t kAlphaBlockBytes = 8;
// The first end's top bit chooses the colours: black, below the first end,
// the first end and the second.
constexpr uint16_t kModeBit = 0x8000;

// The first end is 5-5-5 below the mode bit.
Texel expand555(uint16_t colour) {
    // Red comes from bits 14 to 10, green from 9 to 5 and blue from 4 to 0; the mask keeps the
    // mode bit out of red.
    return {texture_blocks::widenChannel((colour >> 10) & 0x1F, 5),
            texture_blocks::widenChannel((colour >> 5) & 0x1F, 5),
            texture_blocks::widenChannel(colour & 0x1F, 5), 255};
}

Texel lessAQuarterOf(const Texel& colour, const Texel& other) {
    // Per channel, the colour minus a quarter of the other, floored at 0: 200 and 100 give 175,
    // and 10 and 100 give 0.
    const auto less = [](int a, int b) { return static_cast<uint8_t>(a - b / 4 > 0 ? a - b / 4 : 0); };
    return {less(colour.r, other.r), less(colour.g, other.g), less(colour.b, other.b), 255};
}

// Every texel opaque; an alpha block, if any, is decoded after.
void decodeColours(const uint8_t* block, BlockTexels& texels) {
    const uint16_t firstBits = texture_blocks::littleEndian16(block);
    const Texel first = expand555(firstBits);
    const Texel second = texture_blocks::expand565(texture_blocks::littleEndian16(block + 2));
    Texel palette[4];
    // With the mode bit set, the palette is black, a darkened first end, the first end and the
    // second. With it clear, it is the two ends and two colours a third of the way between them.
    if ((firstBits & kModeBit) != 0) {
        palette[0] = {0, 0, 0, 255};
        palette[1] = lessAQuarterOf(first, second);
        palette[2] = first;
        palette[3] = second;
    } else {
        palette[0] = first;
        palette[1] = texture_blocks::oneThirdTowards(first, second);
        palette[2] = texture_blocks::oneThirdTowards(second, first);
        palette[3] = second;
    }
    texture_blocks::paintIndices(palette, texture_blocks::littleEndian32(block + 4), texels);
}

void decodeRGB(const uint8_t* block, BlockTexels& texels) {
    decodeColours(block, texels);
}

void decodeExplicitAlpha(const uint8_t* block, BlockTexels& texels) {
    // Colours first: they set every alpha to 255, which the alpha decoder then overwrites.
    decodeColours(block + kAlphaBlockBytes, texels);
    texture_blocks::decodeExplicitAlpha(block, texels);
}

void decodeInterpolatedAlpha(const uint8_t* block, BlockTexels& texels) {
    decodeColours(block + kAlphaBlockBytes, texels);
    texture_blocks::decodeInterpolatedAlpha(block, texels);
}

}  // namespace

size_t atitcBytesPerBlock(ATITCKind kind) {
    return kind == ATITCKind::RGB ? kColourBlockBytes : kAlphaBlockBytes + kColourBlockBytes;
}

void atitcDecode(const uint8_t* blocks, uint8_t* rgba, int width, int height, ATITCKind kind) {
    // Any kind other than RGB or explicit alpha decodes as interpolated alpha.
    texture_blocks::BlockDecoder decoder = kind == ATITCKind::RGB              ? &decodeRGB
                                           : kind == ATITCKind::EXPLICIT_ALPHA ? &decodeExplicitAlpha
                                                                               : &decodeInterpolatedAlpha;
    texture_blocks::decodeBlocks(blocks, atitcBytesPerBlock(kind), decoder, rgba, width, height, 4);
}

}  // namespace tessera
