#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

// The decoded pixels of one image file, top row first: PNG, JPEG, TIFF and
// WebP through their libraries, TGA with a reader of our own; the engine's
// compressed container and gzip are unwrapped first. Every refusal is logged.
// An image is filled by one thread at a time; different images may be
// decoded on different threads at once.
class Image : public Ref {
public:
    enum class Format {
        JPG = 0,
        PNG,
        TIFF,
        WEBP,
        PVR,
        ETC,
        S3TC,
        ATITC,
        TGA,
        RAW_DATA,
        UNKNOWN,
    };

    static constexpr int kMaxMipmaps = 16;
    // No side of a decoded image may be longer: no GPU here takes a larger
    // texture, and it keeps every size computation far from overflowing.
    static constexpr int kMaxSide = 16384;

    Image() = default;
    ~Image() override;

    // Looks the name up through the file utilities and decodes the file.
    bool initWithImageFile(const std::string& path);
    // As initWithImageFile, with a full path taken as it is; safe on any
    // thread while the main thread uses the file utilities.
    bool initWithImageFileThreadSafe(const std::string& fullPath);
    bool initWithImageData(const unsigned char* data, ssize_t dataLength);
    // Copies width x height RGBA8888 pixels; `dataLength` must cover them.
    bool initWithRawData(const unsigned char* data, ssize_t dataLength, int width, int height,
                         int bitsPerComponent, bool premultiplied);

    // The decoders, for data known to be in their format.
    bool initWithPngData(const unsigned char* data, ssize_t dataLength);
    bool initWithJpgData(const unsigned char* data, ssize_t dataLength);
    bool initWithTiffData(const unsigned char* data, ssize_t dataLength);
    bool initWithWebpData(const unsigned char* data, ssize_t dataLength);
    bool initWithTGAData(const unsigned char* data, ssize_t dataLength);

    static Format detectFormat(const unsigned char* data, ssize_t dataLength);
    // Whether the data starts with a header of a TGA image the decoder takes:
    // type, depth and size. TGA files have no signature.
    static bool hasTGAHeader(const unsigned char* data, ssize_t dataLength);

    unsigned char* getData() const { return _data; }
    ssize_t getDataLen() const { return _dataLen; }
    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    Format getFileType() const { return _fileType; }
    Texture2D::PixelFormat getRenderFormat() const { return _renderFormat; }
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    const MipmapInfo* getMipmaps() const { return _mipmaps; }
    int getNumberOfMipmaps() const { return _numberOfMipmaps; }
    // Whether hasPremultipliedAlpha says anything about the data.
    bool isPremultipliedAlphaKnown() const { return _premultipliedAlphaKnown; }
    const std::string& getFilePath() const { return _filePath; }
    bool isCompressed() const;

private:
    bool initWithFileData(const std::string& fullPath);
    bool decode(const unsigned char* data, ssize_t dataLength);
    // Allocates the pixel buffer and sets the size; false, logged, for a size
    // outside 1..kMaxSide or a failed allocation.
    bool allocatePixels(const char* decoder, uint64_t width, uint64_t height, uint64_t bytesPerPixel);
    void freePixels();

    unsigned char* _data = nullptr;
    ssize_t _dataLen = 0;
    int _width = 0;
    int _height = 0;
    Format _fileType = Format::UNKNOWN;
    Texture2D::PixelFormat _renderFormat = Texture2D::PixelFormat::NONE;
    bool _hasPremultipliedAlpha = false;
    MipmapInfo _mipmaps[kMaxMipmaps];
    int _numberOfMipmaps = 0;
    bool _premultipliedAlphaKnown = true;
    std::string _filePath;
};

}  // namespace tessera
