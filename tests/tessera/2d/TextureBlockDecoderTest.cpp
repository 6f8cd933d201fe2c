#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "TextureFileFixtures.h"
#include "tessera/2d/ATITCDecoder.h"
#include "tessera/2d/ETC1Decoder.h"
#include "tessera/2d/S3TCDecoder.h"

namespace {

using tessera::ATITCKind;
using tessera::S3TCKind;
using texture_files::Bytes;
using texture_files::colourBlock;
using Texel = std::array<int, 4>;

constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;
constexpr uint16_t kRed555 = 0x7C00;
// Every texel takes index i, 2 bits each.
constexpr uint32_t everyIndex(uint32_t index) {
    return index * 0x55555555u;
}
// Texel t takes index t mod 4.
constexpr uint32_t kIndicesCounting = 0xE4E4E4E4u;

std::vector<Texel> decodeS3TC(const Bytes& blocks, int width, int height, S3TCKind kind) {
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    tessera::s3tcDecode(blocks.data(), rgba.data(), width, height, kind);
    std::vector<Texel> texels;
    for (size_t at = 0; at < rgba.size(); at += 4) {
        texels.push_back({rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]});
    }
    return texels;
}

std::vector<Texel> decodeATITC(const Bytes& blocks, int width, int height, ATITCKind kind) {
    Bytes rgba(static_cast<size_t>(width) * height * 4);
    tessera::atitcDecode(blocks.data(), rgba.data(), width, height, kind);
    std::vector<Texel> texels;
    for (size_t at = 0; at < rgba.size(); at += 4) {
        texels.push_back({rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]});
    }
    return texels;
}

std::vector<Texel> decodeETC1(const Bytes& blocks, int width, int height) {
    Bytes rgb(static_cast<size_t>(width) * height * 3);
    tessera::etc1Decode(blocks.data(), rgb.data(), width, height);
    std::vector<Texel> texels;
    for (size_t at = 0; at < rgb.size(); at += 3) {
        texels.push_back({rgb[at], rgb[at + 1], rgb[at + 2], 255});
    }
    return texels;
}

// An 8-byte alpha block: two ends and 16 3-bit codes, texel 0 lowest.
Bytes interpolatedAlphaBlock(unsigned first, unsigned second, const std::array<unsigned, 16>& codes) {
    uint64_t bits = 0;
    for (int texel = 15; texel >= 0; --texel) {
        bits = bits << 3 | codes[texel];
    }
    Bytes block = {static_cast<unsigned char>(first), static_cast<unsigned char>(second)};
    for (int byte = 0; byte < 6; ++byte) {
        block.push_back(static_cast<unsigned char>(bits >> (8 * byte)));
    }
    return block;
}

TEST(S3TCDecoderTest, DecodesTheColourBlocksOfDXT1) {
    struct Case {
        const char* name;
        Bytes block;
        Texel first;
        Texel second;
        Texel third;
        Texel fourth;
    };
    const Case cases[] = {
        // Red above blue: four colours, two of them a third of the way, all
        // opaque. Full ends widen to 255, and the thirds are exact.
        {"four colours",
         colourBlock(kRed565, kBlue565, kIndicesCounting),
         {255, 0, 0, 255},
         {0, 0, 255, 255},
         {170, 0, 85, 255},
         {85, 0, 170, 255}},
        // Blue not above red: three colours and transparent black.
        {"three colours and transparency",
         colourBlock(kBlue565, kRed565, kIndicesCounting),
         {0, 0, 255, 255},
         {255, 0, 0, 255},
         {127, 0, 127, 255},
         {0, 0, 0, 0}},
        // Each channel's top bits repeat below it: red 17 of 31 is 140, green
        // 32 of 63 is 130, blue 3 of 31 is 24. Thirds towards full green:
        // (2 x 140 + 0) / 3 = 93, (2 x 130 + 255) / 3 = 171, 48 / 3 = 16; and
        // 140 / 3 = 46, (130 + 2 x 255) / 3 = 213, 24 / 3 = 8.
        {"widened channels",
         colourBlock(17 << 11 | 32 << 5 | 3, 0x07E0, kIndicesCounting),
         {140, 130, 24, 255},
         {0, 255, 0, 255},
         {93, 171, 16, 255},
         {46, 213, 8, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<Texel> texels = decodeS3TC(c.block, 4, 4, S3TCKind::DXT1);
        for (int row = 0; row < 4; ++row) {
            EXPECT_EQ(texels[row * 4 + 0], c.first) << c.name;
            EXPECT_EQ(texels[row * 4 + 1], c.second) << c.name;
            EXPECT_EQ(texels[row * 4 + 2], c.third) << c.name;
            EXPECT_EQ(texels[row * 4 + 3], c.fourth) << c.name;
        }
    }
    // Every texel the red-blue third: (170, 0, 85, 255).
    for (const Texel& texel :
         decodeS3TC(colourBlock(kRed565, kBlue565, everyIndex(2)), 4, 4, S3TCKind::DXT1)) {
        EXPECT_EQ(texel, (Texel{170, 0, 85, 255}));
    }
}

TEST(S3TCDecoderTest, DecodesTheAlphasOfDXT3AndDXT5OverFourColourBlocks) {
    // DXT3: texel t has alpha t x 17; the colour block never turns transparent.
    Bytes explicitAlphas;
    for (unsigned pair = 0; pair < 8; ++pair) {
        explicitAlphas.push_back(static_cast<unsigned char>((2 * pair) | (2 * pair + 1) << 4));
    }
    const Bytes dxt3 = texture_files::joined({explicitAlphas, colourBlock(kBlue565, kRed565, everyIndex(3))});
    const std::vector<Texel> dxt3Texels = decodeS3TC(dxt3, 4, 4, S3TCKind::DXT3);
    for (int texel = 0; texel < 16; ++texel) {
        EXPECT_EQ(dxt3Texels[texel], (Texel{170, 0, 85, texel * 17})) << texel;
    }

    struct Case {
        const char* name;
        unsigned first;
        unsigned second;
        std::array<int, 8> alphas;
    };
    const Case cases[] = {
        {"eight alphas", 200, 100, {200, 100, 185, 171, 157, 142, 128, 114}},
        {"six alphas with 0 and 255", 100, 200, {100, 200, 120, 140, 160, 180, 0, 255}},
        {"equal ends: six alphas", 90, 90, {90, 90, 90, 90, 90, 90, 0, 255}},
    };
    for (const Case& c : cases) {
        const std::array<unsigned, 16> codes = {0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7};
        const Bytes dxt5 = texture_files::joined(
            {interpolatedAlphaBlock(c.first, c.second, codes), colourBlock(kRed565, kRed565, 0)});
        const std::vector<Texel> texels = decodeS3TC(dxt5, 4, 4, S3TCKind::DXT5);
        for (int texel = 0; texel < 16; ++texel) {
            EXPECT_EQ(texels[texel], (Texel{255, 0, 0, c.alphas[codes[texel]]}))
                << c.name << " texel " << texel;
        }
    }
}

TEST(TextureBlockDecoderTest, DecodesPartialBlocksAtTheEdgesAndSmallLevels) {
    // Four blocks of 2 x 2 cover 6 x 6 pixels; each block counts its texels' indices.
    const uint16_t ends[4][2] = {{kRed565, kBlue565}, {0x07E0, 0}, {0xFFFF, 0}, {0x001F, 0x0000}};
    Bytes blocks;
    for (const auto& end : ends) {
        blocks = texture_files::joined({blocks, colourBlock(end[0], end[1], kIndicesCounting)});
    }
    std::vector<std::vector<Texel>> whole;
    for (int block = 0; block < 4; ++block) {
        whole.push_back(decodeS3TC(Bytes(blocks.begin() + 8 * block, blocks.begin() + 8 * (block + 1)), 4, 4,
                                   S3TCKind::DXT1));
    }
    const std::vector<Texel> edges = decodeS3TC(blocks, 6, 6, S3TCKind::DXT1);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int block = (y / 4) * 2 + x / 4;
            EXPECT_EQ(edges[y * 6 + x], whole[block][(y % 4) * 4 + x % 4]) << x << ", " << y;
        }
    }
    // A 2 x 2 and a 1 x 1 level: the top-left texels of their one block.
    const Bytes first(blocks.begin(), blocks.begin() + 8);
    const std::vector<Texel> small = decodeS3TC(first, 2, 2, S3TCKind::DXT1);
    EXPECT_EQ(small, (std::vector<Texel>{whole[0][0], whole[0][1], whole[0][4], whole[0][5]}));
    EXPECT_EQ(decodeS3TC(first, 1, 1, S3TCKind::DXT1), std::vector<Texel>{whole[0][0]});
    const std::vector<Texel> etc = decodeETC1(Bytes{0xF0, 0x00, 0x0F, 0x00, 0, 0, 0, 0}, 1, 1);
    EXPECT_EQ(etc, std::vector<Texel>{(Texel{255, 2, 2, 255})});
}

TEST(ATITCDecoderTest, DecodesBothColourModesAndTheAlphaBlocks) {
    // The first end is 5-5-5 below the mode bit: 21, 10, 3 widen to 173, 82,
    // 24, their top bits repeated below. The second is 5-6-5: 9, 45, 30 widen
    // to 74, 182, 247.
    const uint16_t first555 = 21 << 10 | 10 << 5 | 3;
    const uint16_t second565 = 9 << 11 | 45 << 5 | 30;
    // Mode clear: the first end, a third and two thirds of the way, the second
    // end; (2 x 173 + 74) / 3 = 140, (173 + 2 x 74) / 3 = 107, and so on.
    const std::vector<Texel> clear =
        decodeATITC(colourBlock(first555, second565, kIndicesCounting), 4, 4, ATITCKind::RGB);
    EXPECT_EQ(clear[0], (Texel{173, 82, 24, 255}));
    EXPECT_EQ(clear[1], (Texel{140, 115, 98, 255}));
    EXPECT_EQ(clear[2], (Texel{107, 148, 172, 255}));
    EXPECT_EQ(clear[3], (Texel{74, 182, 247, 255}));

    // Mode set: black (opaque: the format has no alpha), the first end less a
    // quarter of the second (173 - 18, 82 - 45, and 24 - 61 held at 0), the
    // first end, the second end.
    const std::vector<Texel> set =
        decodeATITC(colourBlock(0x8000 | first555, second565, kIndicesCounting), 4, 4, ATITCKind::RGB);
    EXPECT_EQ(set[0], (Texel{0, 0, 0, 255}));
    EXPECT_EQ(set[1], (Texel{155, 37, 0, 255}));
    EXPECT_EQ(set[2], (Texel{173, 82, 24, 255}));
    EXPECT_EQ(set[3], (Texel{74, 182, 247, 255}));

    const Bytes explicitAlphas(8, 0x5A);
    const std::vector<Texel> explicitTexels =
        decodeATITC(texture_files::joined({explicitAlphas, colourBlock(kRed555, kBlue565, 0)}), 4, 4,
                    ATITCKind::EXPLICIT_ALPHA);
    EXPECT_EQ(explicitTexels[0], (Texel{255, 0, 0, 10 * 17}));
    EXPECT_EQ(explicitTexels[1], (Texel{255, 0, 0, 5 * 17}));

    std::array<unsigned, 16> codes{};
    codes[1] = 2;
    const std::vector<Texel> interpolated = decodeATITC(
        texture_files::joined({interpolatedAlphaBlock(200, 100, codes), colourBlock(kRed555, 0, 0)}), 4, 4,
        ATITCKind::INTERPOLATED_ALPHA);
    EXPECT_EQ(interpolated[0], (Texel{255, 0, 0, 200}));
    EXPECT_EQ(interpolated[1], (Texel{255, 0, 0, 185}));
}

TEST(ETC1DecoderTest, DecodesIndividualAndDifferentialBlocksBothWaysUp) {
    struct Case {
        const char* name;
        Bytes block;
        // The texel at (x, y) is `first` in the first half, `second` in the other.
        bool flipped;
        Texel first;
        Texel second;
    };
    const Case cases[] = {
        // 4-bit bases red and blue, table 0 (+2 for index 0).
        {"individual, side by side",
         {0xF0, 0x00, 0x0F, 0x00, 0, 0, 0, 0},
         false,
         {255, 2, 2, 255},
         {2, 2, 255, 255}},
        {"individual, upper and lower",
         {0xF0, 0x00, 0x0F, 0x01, 0, 0, 0, 0},
         true,
         {255, 2, 2, 255},
         {2, 2, 255, 255}},
        // 5-bit base 16 with red -3 and blue +3 for the second half; tables 1 (+5) and 0 (+2).
        {"differential", {0x85, 0x00, 0x03, 0x22, 0, 0, 0, 0}, false, {137, 5, 5, 255}, {109, 2, 26, 255}},
    };
    for (const Case& c : cases) {
        const std::vector<Texel> texels = decodeETC1(c.block, 4, 4);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool firstHalf = c.flipped ? y < 2 : x < 2;
                EXPECT_EQ(texels[y * 4 + x], firstHalf ? c.first : c.second)
                    << c.name << " at " << x << ", " << y;
            }
        }
    }
    // Pixel indices run down the columns: (0, 1) is bit 1; index 3 is -8 in table 0, clamped.
    const std::vector<Texel> indexed = decodeETC1({0xF0, 0x00, 0x0F, 0x00, 0x00, 0x02, 0x00, 0x02}, 4, 4);
    EXPECT_EQ(indexed[1 * 4 + 0], (Texel{247, 0, 0, 255}));
    EXPECT_EQ(indexed[0 * 4 + 1], (Texel{255, 2, 2, 255}));
}

}  // namespace
