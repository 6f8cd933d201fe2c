/*
 * Decodes ETC1 blocks: each 8-byte block is read as one big-endian 64-bit word and split into two
 * sub-blocks, each with its own base colour and modifier table. Every pixel takes its sub-block's
 * base plus one modifier chosen by a 2-bit index, clamped per channel to 0..255.
 * texture_blocks::decodeBlocks walks the blocks and writes each decoded block into the RGB output.
 */
#include "tessera/2d/ETC1Decoder.h"

#include <algorithm>

#include "tessera/2d/TextureBlocks.h"

namespace tessera {

namespace {

using texture_blocks::BlockTexels;

// The intensity modifiers of each table code word, for pixel index 0 to 3.
constexpr int kModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Expanded 8-bit base colour; kept as int so adding a negative modifier can drop below 0 before
// clamping.
struct BaseColour {
    int r;
    int g;
    int b;
};

// The first byte becomes the most significant, so bit 63 is the top bit of byte 0.
uint64_t bigEndian64(const uint8_t* bytes) {
    uint64_t value = 0;
    for (int index = 0; index < 8; ++index) {
        value = value << 8 | bytes[index];
    }
    return value;
}

unsigned bitsAt(uint64_t word, int lowest, int count) {
    // count is at most 5 here, so the shift of 1u stays defined.
    return static_cast<unsigned>((word >> lowest) & ((1u << count) - 1));
}

int expand4(unsigned value) {
    // Repeats the nibble, so 15 maps to 255 and 0 stays 0.
    return static_cast<int>(value << 4 | value);
}

int expand5(unsigned value) {
    // Copies the top three bits into the low three: 16 gives 128 | 4 = 132, and 31 gives 255.
    return static_cast<int>(value << 3 | value >> 2);
}

// A 5-bit base plus a signed 3-bit difference, kept in 5 bits.
unsigned offsetBy(unsigned base, unsigned difference) {
    // The difference is 3-bit two's complement: 5 means -3, so base 10 gives 7; the & 0x1F wraps
    // results outside 0..31.
    const int signedDifference =
        difference >= 4 ? static_cast<int>(difference) - 8 : static_cast<int>(difference);
    return static_cast<unsigned>(static_cast<int>(base) + signedDifference) & 0x1F;
}

// The base colours of the two sub-blocks.
void baseColours(uint64_t block, BaseColour& first, BaseColour& second) {
    // Bit 33 clear means two separate 4-bit colours; set means a 5-bit colour plus a 3-bit
    // difference per channel.
    if (bitsAt(block, 33, 1) == 0) {
        first = {expand4(bitsAt(block, 60, 4)), expand4(bitsAt(block, 52, 4)), expand4(bitsAt(block, 44, 4))};
        second = {expand4(bitsAt(block, 56, 4)), expand4(bitsAt(block, 48, 4)),
                  expand4(bitsAt(block, 40, 4))};
        return;
    }
    const unsigned red = bitsAt(block, 59, 5);
    const unsigned green = bitsAt(block, 51, 5);
    const unsigned blue = bitsAt(block, 43, 5);
    first = {expand5(red), expand5(green), expand5(blue)};
    second = {expand5(offsetBy(red, bitsAt(block, 56, 3))), expand5(offsetBy(green, bitsAt(block, 48, 3))),
              expand5(offsetBy(blue, bitsAt(block, 40, 3)))};
}

uint8_t clampToByte(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

void decodeBlock(const uint8_t* bytes, BlockTexels& texels) {
    const uint64_t block = bigEndian64(bytes);
    BaseColour bases[2];
    baseColours(block, bases[0], bases[1]);
    // The first sub-block's table code word sits in bits 37-39, the second's in bits 34-36.
    const unsigned tables[2] = {bitsAt(block, 37, 3), bitsAt(block, 34, 3)};
    const bool flipped = bitsAt(block, 32, 1) != 0;
    for (int y = 0; y < texture_blocks::kBlockSide; ++y) {
        for (int x = 0; x < texture_blocks::kBlockSide; ++x) {
            // Side by side halves unless flipped into upper and lower ones.
            const int half = flipped ? y / 2 : x / 2;
            // Pixel indices run down the columns.
            const int bit = x * texture_blocks::kBlockSide + y;
            // Bit 16+n is the high bit and bit n the low bit of pixel n's index; index 3 with
            // table 0 adds -8.
            const unsigned index = bitsAt(block, 16 + bit, 1) << 1 | bitsAt(block, bit, 1);
            const int modifier = kModifiers[tables[half]][index];
            const BaseColour& base = bases[half];
            // Alpha is set to 255 here, but etc1Decode asks for three channels per output pixel.
            texels[y * texture_blocks::kBlockSide + x] = {clampToByte(base.r + modifier),
                                                          clampToByte(base.g + modifier),
                                                          clampToByte(base.b + modifier), 255};
        }
    }
}

}  // namespace

void etc1Decode(const uint8_t* blocks, uint8_t* rgb, int width, int height) {
    texture_blocks::decodeBlocks(blocks, kETC1BytesPerBlock, &decodeBlock, rgb, width, height, 3);
}

}  // namespace tessera
