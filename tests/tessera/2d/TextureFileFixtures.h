#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Small texture files made here, block by block, for the readers' tests; and
// the same made by Debian's encoders where one exists.
namespace texture_files {

using Bytes = std::vector<unsigned char>;

// PVR version 2 with `levels` after the header, which states `dataLength`.
Bytes pvr2(uint32_t pixelType, uint32_t width, uint32_t height, uint32_t dataLength, const Bytes& levels);
// PVR version 3 with `metadata` between the header and the levels.
Bytes pvr3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& levels,
           uint32_t flags = 0, const Bytes& metadata = {});
// PKM of ETC1 blocks, its encoded size rounded up to whole blocks.
Bytes pkm(int width, int height, const Bytes& blocks);
Bytes dds(const char* fourCC, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& blocks);
// KTX of ATC blocks: each level's size, then its blocks.
Bytes ktx(uint32_t internalFormat, uint32_t width, uint32_t height, const std::vector<Bytes>& levels,
          const Bytes& keyValues = {});

// A DXT1 or ATC colour block: two ends and 16 2-bit indices, texel 0 lowest.
Bytes colourBlock(uint16_t first, uint16_t second, uint32_t indices);
Bytes repeated(const Bytes& bytes, size_t times);
Bytes joined(const std::vector<Bytes>& parts);
// Overwrites 4 little-endian bytes.
Bytes with32(Bytes bytes, size_t offset, uint32_t value);

// Runs a Debian tool over a PNG of RGBA pixels (top row first) and returns
// what it wrote: ImageMagick's DDS of "dxt1" or "dxt5" blocks with that many
// levels after the first, or etc1tool's PKM. Empty, with a test failure,
// when the tool fails.
Bytes ddsFromImageMagick(int width, int height, const Bytes& rgba, const std::string& compression,
                         int smallerLevels = 0);
// ImageMagick's own decoding of a DDS file's first level, as RGBA rows top first.
Bytes decodedByImageMagick(const Bytes& ddsFile, int width, int height);
Bytes pkmFromEtc1tool(int width, int height, const Bytes& rgb);
// etc1tool's own decoding of a PKM, as RGB rows top first.
Bytes decodedByEtc1tool(const Bytes& pkmFile, int width, int height);

}  // namespace texture_files
