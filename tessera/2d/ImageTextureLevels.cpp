/*
 * Builds an image's mipmap levels from a block-compressed texture file. findBlockLevels walks the
 * chain of halving levels through the file and records where each one lies. takeBlockLevels then
 * either copies those byte ranges unchanged, for a GPU that takes the blocks, or runs a decoder
 * over each into uncompressed pixels. Both paths go through allocateLevels, which drops any
 * previous pixels and makes one buffer for all levels, and then point each _mipmaps entry at its
 * slice of it. takeBlockFile chains the side check and these steps for callers.
 */
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tessera/2d/Image.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Log.h"

namespace tessera {

bool Image::allocateLevels(const char* reader, const std::vector<FileLevel>& levels, uint64_t totalLength) {
    // Freed first, so on any failure below the image is left empty.
    freePixels();
    if (levels.empty()) {
        log("%s: the file holds no level", reader);
        return false;
    }
    _data = static_cast<unsigned char*>(std::malloc(totalLength));
    if (_data == nullptr) {
        log("%s: no memory for %llu bytes of levels", reader, static_cast<unsigned long long>(totalLength));
        return false;
    }
    _dataLen = static_cast<ssize_t>(totalLength);
    // The first level is the full-size one, so the image's sides come from it.
    _width = levels.front().width;
    _height = levels.front().height;
    _numberOfMipmaps = static_cast<int>(levels.size());
    return true;
}

bool Image::keepFileLevels(const char* reader, const unsigned char* file,
                           const std::vector<FileLevel>& levels, Texture2D::PixelFormat format) {
    uint64_t totalLength = 0;
    for (const FileLevel& level : levels) {
        // Example: levels of 64, 16 and 4 bytes give 84 bytes, and the entries below point at
        // offsets 0, 64 and 80 of the buffer.
        totalLength += level.length;
    }
    if (!allocateLevels(reader, levels, totalLength)) {
        return false;
    }
    unsigned char* next = _data;
    // Offsets and lengths are used as given; findBlockLevels checks them against the file length
    // before they get here.
    for (size_t index = 0; index < levels.size(); ++index) {
        std::memcpy(next, file + levels[index].offset, levels[index].length);
        _mipmaps[index].address = next;
        _mipmaps[index].length = static_cast<int32_t>(levels[index].length);
        next += levels[index].length;
    }
    _renderFormat = format;
    return true;
}

bool Image::decodeFileLevels(const char* reader, const unsigned char* file,
                             const std::vector<FileLevel>& levels, Texture2D::PixelFormat format,
                             const LevelDecoder& decoder) {
    // Example: RGBA8888 has 32 bits per pixel, so 4 bytes, and an 8 x 8 level takes 256 bytes.
    const uint64_t bytesPerPixel = Texture2D::getPixelFormatInfoMap().at(format).bpp / 8;
    uint64_t totalLength = 0;
    for (const FileLevel& level : levels) {
        totalLength +=
            static_cast<uint64_t>(level.width) * static_cast<uint64_t>(level.height) * bytesPerPixel;
    }
    if (!allocateLevels(reader, levels, totalLength)) {
        return false;
    }
    unsigned char* next = _data;
    for (size_t index = 0; index < levels.size(); ++index) {
        const FileLevel& level = levels[index];
        const auto length =
            static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * bytesPerPixel;
        // The decoder must write width x height pixels of the format into next; it gets only the
        // level's file bytes and sides.
        decoder(file + level.offset, next, level.width, level.height);
        _mipmaps[index].address = next;
        _mipmaps[index].length = static_cast<int32_t>(length);
        next += length;
    }
    _renderFormat = format;
    return true;
}

bool Image::findBlockLevels(const char* reader, const unsigned char* file, ssize_t fileLength,
                            const BlockLevels& layout, std::vector<FileLevel>* levels) {
    const auto end = static_cast<uint64_t>(fileLength);
    // With sized levels each level is preceded by a 4-byte little-endian length of its blocks.
    const uint64_t sizeLength = layout.sizedLevels ? 4 : 0;
    uint64_t offset = layout.offset;
    uint32_t width = layout.width;
    uint32_t height = layout.height;
    // At least one level is read even when the file's count is 0, and never more than kMaxMipmaps.
    const uint64_t levelCount = std::clamp<uint64_t>(layout.mipmapCount, 1, kMaxMipmaps);
    // The count includes entries already in the vector, so callers pass it empty. Example: 8 x 2
    // gives levels 8 x 2, 4 x 1, 2 x 1 and 1 x 1, then both sides reach 0 and the walk stops.
    while (levels->size() < levelCount && (width > 0 || height > 0)) {
        // A side that has halved to 0 counts as 1, since a level still spans at least one pixel.
        const int sideX = static_cast<int>(std::max<uint32_t>(width, 1));
        const int sideY = static_cast<int>(std::max<uint32_t>(height, 1));
        const uint64_t length = texture_blocks::blocksBytes(sideX, sideY, layout.bytesPerBlock);
        // offset > end is tested first so end - offset cannot wrap, and comparing with the room
        // left avoids overflowing offset + length.
        if (offset > end || sizeLength + length > end - offset) {
            log("%s: level %zu of %d x %d pixels needs %llu bytes at offset %llu; the file holds %llu",
                reader, levels->size(), sideX, sideY, static_cast<unsigned long long>(sizeLength + length),
                static_cast<unsigned long long>(offset), static_cast<unsigned long long>(end));
            // On failure the levels found so far stay in the vector.
            return false;
        }
        if (layout.sizedLevels && texture_blocks::littleEndian32(file + offset) != length) {
            log("%s: level %zu of %d x %d pixels says it holds %u bytes, not %llu", reader, levels->size(),
                sideX, sideY, texture_blocks::littleEndian32(file + offset),
                static_cast<unsigned long long>(length));
            return false;
        }
        // The recorded offset skips the size word, so it points at the blocks themselves.
        levels->push_back(
            {static_cast<size_t>(offset + sizeLength), static_cast<size_t>(length), sideX, sideY});
        offset += sizeLength + length;
        width /= 2;
        height /= 2;
    }
    return true;
}

bool Image::takeBlockFile(const char* reader, const unsigned char* file, ssize_t fileLength,
                          const BlockLevels& layout, bool gpuTakesBlocks, Texture2D::PixelFormat blockFormat,
                          const LevelDecoder& decoder) {
    // The sides are checked before any level is walked.
    if (!sidesFit(reader, layout.width, layout.height)) {
        return false;
    }
    std::vector<FileLevel> levels;
    return findBlockLevels(reader, file, fileLength, layout, &levels) &&
           takeBlockLevels(reader, file, levels, gpuTakesBlocks, blockFormat,
                           Texture2D::PixelFormat::RGBA8888, decoder);
}

bool Image::takeBlockLevels(const char* reader, const unsigned char* file,
                            const std::vector<FileLevel>& levels, bool gpuTakesBlocks,
                            Texture2D::PixelFormat blockFormat, Texture2D::PixelFormat decodedFormat,
                            const LevelDecoder& decoder) {
    // The blocks are kept unchanged in blockFormat; otherwise each level is decoded into
    // decodedFormat, which takeBlockFile sets to RGBA8888.
    if (gpuTakesBlocks) {
        return keepFileLevels(reader, file, levels, blockFormat);
    }
    return decodeFileLevels(reader, file, levels, decodedFormat, decoder);
}

}  // namespace tessera
