#include "tessera/2d/Image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tessera/2d/PictureFileLimit.h"
#include "tessera/foundation/Data.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/ZipUtils.h"

namespace tessera {

namespace {

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr ssize_t kPvrV2TagOffset = 44;
// No picture file needs more than twice the bytes of the largest picture's
// pixels at four bytes each: room for a texture file's smaller levels (a
// third more) and for run-length counts or row filters. Unwrapped data
// beyond that is no picture, and is not inflated past it.
constexpr ssize_t kMaxPictureFileBytes = ssize_t{Image::kMaxSide} * Image::kMaxSide * 4 * 2;

bool startsWith(const unsigned char* data, ssize_t dataLength, ssize_t offset, const void* bytes,
                ssize_t byteCount) {
    return dataLength >= offset + byteCount && std::memcmp(data + offset, bytes, byteCount) == 0;
}

// The most bytes wrapped data may inflate to, as the header of the picture
// file it starts with tells; -1, logged naming the wrapping, for data that
// holds no picture the decoders read or that goes on past what its picture
// can need.
ssize_t mostPictureBytes(const char* wrapping, const unsigned char* bytes, ssize_t length) {
    const PictureFileLimit limit = PictureFileLimit::of(bytes, static_cast<size_t>(length));
    if (limit.picture.empty()) {
        log("Image::initWithImageData: the %s holds no picture in a format this engine reads; not inflated "
            "further",
            wrapping);
        return -1;
    }
    if (!limit.problem.empty()) {
        log("Image::initWithImageData: the %s holds %s, which cannot be read (%s); not inflated further",
            wrapping, limit.picture.c_str(), limit.problem.c_str());
        return -1;
    }
    const auto most = static_cast<ssize_t>(std::min<uint64_t>(limit.mostBytes, kMaxPictureFileBytes));
    if (length > most) {
        log("Image::initWithImageData: the %s inflates past the %zd bytes that %s can need; not inflated "
            "further",
            wrapping, most, limit.picture.c_str());
        return -1;
    }
    return most;
}

// The wrapping, and the file it came in when that is known: "gzip data in
// "/path/logo.png"".
std::string wrappingOf(const char* wrapping, const std::string& filePath) {
    return filePath.empty() ? wrapping : std::string(wrapping) + " in \"" + filePath + "\"";
}

// The bytes inside the engine's compressed container or a gzip stream, or
// the given bytes themselves. Wrapped data is inflated no further than the
// picture its first bytes begin can need.
class UnwrappedData {
public:
    UnwrappedData(const unsigned char* data, ssize_t dataLength, const std::string& filePath)
        : _bytes(data), _length(dataLength) {
        if (ZipUtils::isTEZBuffer(data, dataLength)) {
            const std::string wrapping = wrappingOf("compressed container", filePath);
            // A scrambled container is descrambled in place: work on a copy.
            std::vector<unsigned char> container(data, data + dataLength);
            const int length =
                ZipUtils::inflateTEZBuffer(container.data(), dataLength, &_inflated, kMaxPictureFileBytes,
                                           [&wrapping](const unsigned char* bytes, ssize_t bytesLength) {
                                               return mostPictureBytes(wrapping.c_str(), bytes, bytesLength);
                                           });
            setInflated(length);
        } else if (ZipUtils::isGZipBuffer(data, dataLength)) {
            const std::string wrapping = wrappingOf("gzip data", filePath);
            const ssize_t length = ZipUtils::inflateMemoryWithHint(
                data, dataLength, &_inflated, 0, kMaxPictureFileBytes,
                [&wrapping](const unsigned char* bytes, ssize_t bytesLength) {
                    return mostPictureBytes(wrapping.c_str(), bytes, bytesLength);
                });
            setInflated(length);
        }
    }
    ~UnwrappedData() { std::free(_inflated); }
    UnwrappedData(const UnwrappedData&) = delete;
    UnwrappedData& operator=(const UnwrappedData&) = delete;

    const unsigned char* bytes() const { return _bytes; }
    ssize_t length() const { return _length; }

private:
    void setInflated(ssize_t length) {
        _bytes = _inflated;
        _length = _inflated != nullptr ? length : 0;
    }

    const unsigned char* _bytes;
    ssize_t _length;
    unsigned char* _inflated = nullptr;
};

}  // namespace

Image::~Image() {
    std::free(_data);
}

bool Image::initWithImageFile(const std::string& path) {
    FileUtils* fileUtils = FileUtils::getInstance();
    if (fileUtils == nullptr) {
        log("Image::initWithImageFile: no file utilities to read \"%s\"", path.c_str());
        return false;
    }
    return initWithFileData(fileUtils->fullPathForFilename(path));
}

bool Image::initWithImageFileThreadSafe(const std::string& fullPath) {
    // A relative name is one the lookup did not find; reading it would look it
    // up again, in the file utilities' state that only the main thread may use.
    FileUtils* fileUtils = FileUtils::getInstance();
    if (fileUtils == nullptr || !fileUtils->isAbsolutePath(fullPath)) {
        _filePath = fullPath;
        log("Image::initWithImageFile: no file \"%s\" among the resources", fullPath.c_str());
        return false;
    }
    return initWithFileData(fullPath);
}

bool Image::initWithFileData(const std::string& fullPath) {
    _filePath = fullPath;
    FileUtils* fileUtils = FileUtils::getInstance();
    const Data data = fileUtils != nullptr ? fileUtils->getDataFromFile(fullPath) : Data();
    if (data.isNull()) {
        log("Image::initWithImageFile: cannot read \"%s\"", fullPath.c_str());
        return false;
    }
    return initWithImageData(data.getBytes(), data.getSize());
}

bool Image::initWithImageData(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr || dataLength <= 0) {
        log("Image::initWithImageData: no data");
        return false;
    }
    const UnwrappedData unwrapped(data, dataLength, _filePath);
    if (unwrapped.bytes() == nullptr || unwrapped.length() <= 0) {
        log("Image::initWithImageData: the compressed data cannot be unwrapped");
        return false;
    }
    _fileType = detectFormat(unwrapped.bytes(), unwrapped.length());
    return decode(unwrapped.bytes(), unwrapped.length());
}

bool Image::decode(const unsigned char* data, ssize_t dataLength) {
    switch (_fileType) {
        case Format::PNG:
            return initWithPngData(data, dataLength);
        case Format::JPG:
            return initWithJpgData(data, dataLength);
        case Format::TIFF:
            return initWithTiffData(data, dataLength);
        case Format::WEBP:
            return initWithWebpData(data, dataLength);
        case Format::PVR:
            return initWithPVRData(data, dataLength);
        case Format::ETC:
            return initWithETCData(data, dataLength);
        case Format::S3TC:
            return initWithS3TCData(data, dataLength);
        case Format::ATITC:
            return initWithATITCData(data, dataLength);
        default:
            return initWithTGAData(data, dataLength);
    }
}

Image::Format Image::detectFormat(const unsigned char* data, ssize_t dataLength) {
    if (data == nullptr) {
        return Format::UNKNOWN;
    }
    if (dataLength > static_cast<ssize_t>(sizeof(kPngSignature)) &&
        startsWith(data, dataLength, 0, kPngSignature, sizeof(kPngSignature))) {
        return Format::PNG;
    }
    if (dataLength >= 5) {
        if (data[0] == 0xFF && data[1] == 0xD8) {
            return Format::JPG;
        }
        if (startsWith(data, dataLength, 0, "II\x2A\x00", 4) ||
            startsWith(data, dataLength, 0, "MM\x00\x2A", 4)) {
            return Format::TIFF;
        }
    }
    if (dataLength >= 13 && startsWith(data, dataLength, 0, "RIFF", 4) &&
        startsWith(data, dataLength, 8, "WEBP", 4)) {
        return Format::WEBP;
    }
    // A texture file is known by its signature alone, so that its reader,
    // not the TGA fallback, says what is wrong with a short or bad header.
    if (startsWith(data, dataLength, kPvrV2TagOffset, "PVR!", 4) ||
        startsWith(data, dataLength, 0, "PVR\x03", 4)) {
        return Format::PVR;
    }
    if (startsWith(data, dataLength, 0, "PKM 10", 6)) {
        return Format::ETC;
    }
    if (startsWith(data, dataLength, 0, "DDS", 3)) {
        return Format::S3TC;
    }
    if (startsWith(data, dataLength, 1, "KTX", 3)) {
        return Format::ATITC;
    }
    return Format::UNKNOWN;
}

bool Image::initWithRawData(const unsigned char* data, ssize_t dataLength, int width, int height,
                            int /*bitsPerComponent*/, bool premultiplied) {
    if (width <= 0 || height <= 0) {
        log("Image::initWithRawData: no pixels in %d x %d", width, height);
        return false;
    }
    if (!allocatePixels("Image::initWithRawData", width, height, 4)) {
        return false;
    }
    if (data == nullptr || dataLength < _dataLen) {
        log("Image::initWithRawData: %zd bytes given for %d x %d RGBA pixels", dataLength, width, height);
        freePixels();
        return false;
    }
    std::memcpy(_data, data, _dataLen);
    _hasPremultipliedAlpha = premultiplied;
    _renderFormat = Texture2D::PixelFormat::RGBA8888;
    return true;
}

bool Image::isCompressed() const {
    const Texture2D::PixelFormatInfoMap& formats = Texture2D::getPixelFormatInfoMap();
    const auto entry = formats.find(_renderFormat);
    return entry != formats.end() && entry->second.compressed;
}

bool Image::sidesFit(const char* reader, uint64_t width, uint64_t height) {
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
        log("%s: refusing an image of %llu x %llu pixels (each side must be 1 to %d)", reader,
            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height), kMaxSide);
        return false;
    }
    return true;
}

bool Image::allocatePixels(const char* decoder, uint64_t width, uint64_t height, uint64_t bytesPerPixel) {
    freePixels();
    if (!sidesFit(decoder, width, height)) {
        return false;
    }
    const uint64_t length = width * height * bytesPerPixel;
    _data = static_cast<unsigned char*>(std::malloc(length));
    if (_data == nullptr) {
        log("%s: no memory for %llu bytes of pixels", decoder, static_cast<unsigned long long>(length));
        return false;
    }
    _dataLen = static_cast<ssize_t>(length);
    _width = static_cast<int>(width);
    _height = static_cast<int>(height);
    return true;
}

void Image::freePixels() {
    std::free(_data);
    _data = nullptr;
    _dataLen = 0;
    _width = 0;
    _height = 0;
    _numberOfMipmaps = 0;
}

}  // namespace tessera
