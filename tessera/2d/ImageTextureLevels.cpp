#include <cstdlib>
#include <cstring>

#include "tessera/2d/Image.h"
#include "tessera/foundation/Log.h"

namespace tessera {

bool Image::sidesFit(const char* reader, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        log("%s: refusing an image of %llu x %llu pixels (each side must be 1 to %d)", reader,
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), kMaxSide);
        return false;
    }
    return true;
}

bool Image::allocateLevels(const char* reader, const std::vector<FileLevel>& levels, uint64_t totalLength) {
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
    _width = levels.front().width;
    _height = levels.front().height;
    _numberOfMipmaps = static_cast<int>(levels.size());
    return true;
}

bool Image::keepFileLevels(const char* reader, const unsigned char* file,
                           const std::vector<FileLevel>& levels, Texture2D::PixelFormat format) {
    uint64_t totalLength = 0;
    for (const FileLevel& level : levels) {
        totalLength += level.length;
    }
    if (!allocateLevels(reader, levels, totalLength)) {
        return false;
    }
    unsigned char* next = _data;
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
        decoder(file + level.offset, next, level.width, level.height);
        _mipmaps[index].address = next;
        _mipmaps[index].length = static_cast<int32_t>(length);
        next += length;
    }
    _renderFormat = format;
    return true;
}

}  // namespace tessera
