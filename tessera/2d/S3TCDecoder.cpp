/*
 * Decodes S3TC images into RGBA texels. Each block decoder fills one block's texels: DXT1 from an
 * 8-byte colour block, DXT3 and DXT5 from an 8-byte alpha block followed by a colour block, with
 * explicit or interpolated alpha. decodeBlocks walks the image block by block.
 */
#include "tessera/2d/S3TCDecoder.h"

#include "tessera/2d/TextureBlocks.h"

namespace tessera {

namespace {

using texture_blocks::BlockTexels;
using texture_blocks::Texel;

constexpr size_t kColourBlockBytes = 8;
constexpr size_t kAlphaBlockBytes = 8;

// The colours of an 8-byte colour block; a DXT1 block whose first end is not
// above the second has three colours and transparent black.
void decodeColours(const uint8_t* block, BlockTexels& texels, bool mayBeTransparent) {
    const uint16_t first = texture_blocks::littleEndian16(block);
    const uint16_t second = texture_blocks::littleEndian16(block + 2);
    Texel palette[4] = {texture_blocks::expand565(first), texture_blocks::expand565(second)};
    // Four-colour mode for DXT3 and DXT5 whatever the endpoint order; in DXT1 only when the first
    // endpoint is greater.
    if (!mayBeTransparent || first > second) {
        palette[2] = texture_blocks::oneThirdTowards(palette[0], palette[1]);
        palette[3] = texture_blocks::oneThirdTowards(palette[1], palette[0]);
    } else {
        // Rounds down: red endpoints of 200 and 101 give 150.
        const auto half = [](unsigned a, unsigned b) { return static_cast<uint8_t>((a + b) / 2); };
        palette[2] = {half(palette[0].r, palette[1].r), half(palette[0].g, palette[1].g),
                      half(palette[0].b, palette[1].b), 255};
        palette[3] = {0, 0, 0, 0};
    }
    texture_blocks::paintIndices(palette, texture_blocks::littleEndian32(block + 4), texels);
}

void decodeDXT1(const uint8_t* block, BlockTexels& texels) {
    decodeColours(block, texels, true);
}

void decodeDXT3(const uint8_t* block, BlockTexels& texels) {
    // The colour block follows the alpha block, which sits at the block's start.
    decodeColours(block + kAlphaBlockBytes, texels, false);
    texture_blocks::decodeExplicitAlpha(block, texels);
}

void decodeDXT5(const uint8_t* block, BlockTexels& texels) {
    decodeColours(block + kAlphaBlockBytes, texels, false);
    texture_blocks::decodeInterpolatedAlpha(block, texels);
}

}  // namespace

size_t s3tcBytesPerBlock(S3TCKind kind) {
    return kind == S3TCKind::DXT1 ? kColourBlockBytes : kAlphaBlockBytes + kColourBlockBytes;
}

void s3tcDecode(const uint8_t* blocks, uint8_t* rgba, int width, int height, S3TCKind kind) {
    // Any kind other than DXT1 or DXT3 is decoded as DXT5.
    texture_blocks::BlockDecoder decoder = kind == S3TCKind::DXT1   ? &decodeDXT1
                                           : kind == S3TCKind::DXT3 ? &decodeDXT3
                                                                    : &decodeDXT5;
    texture_blocks::decodeBlocks(blocks, s3tcBytesPerBlock(kind), decoder, rgba, width, height, 4);
}

}  // namespace tessera
