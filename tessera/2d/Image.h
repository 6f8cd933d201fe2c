#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

// The decoded pixels of one image file, top row first: PNG, JPEG, TIFF and
// WebP through their libraries, TGA and the texture files (PVR, PKM, DDS,
// KTX) with readers of our own; the engine's compressed container and gzip
// are unwrapped first. Every refusal is logged.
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

    // The texture files. Each keeps at most kMaxMipmaps levels and refuses a
    // file whose header names more bytes than it holds. Where the GPU takes
    // the compressed format the blocks are kept as they are, level after
    // level; otherwise ETC1 blocks are decoded to RGB888, S3TC and ATITC
    // blocks to RGBA8888. PVRTC is kept or refused.
    // Version 2, then version 3.
    bool initWithPVRData(const unsigned char* data, ssize_t dataLength);
    bool initWithPVRv2Data(const unsigned char* data, ssize_t dataLength);
    bool initWithPVRv3Data(const unsigned char* data, ssize_t dataLength);
    // PKM holding ETC1 blocks.
    bool initWithETCData(const unsigned char* data, ssize_t dataLength);
    // DDS holding DXT1, DXT3 or DXT5 blocks.
    bool initWithS3TCData(const unsigned char* data, ssize_t dataLength);
    // KTX holding ATC blocks.
    bool initWithATITCData(const unsigned char* data, ssize_t dataLength);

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
    // One level of a texture file: where its bytes lie in the file, and its size.
    struct FileLevel {
        size_t offset;
        size_t length;
        int width;
        int height;
    };
    // Where the levels of a block file lie: from `offset` on, width x height
    // halved down to 1 x 1, as many as the file's `mipmapCount` (0 counts as
    // 1) up to kMaxMipmaps; with `sizedLevels` each level follows its 32-bit size.
    struct BlockLevels {
        uint32_t width;
        uint32_t height;
        uint32_t mipmapCount;
        size_t bytesPerBlock;
        uint64_t offset;
        bool sizedLevels;
    };
    // Decodes the blocks of one level of width x height pixels.
    using LevelDecoder =
        std::function<void(const unsigned char* blocks, unsigned char* pixels, int width, int height)>;

    // Whether both sides lie in 1..kMaxSide; logs why not.
    static bool sidesFit(const char* reader, uint64_t width, uint64_t height);

    bool initWithFileData(const std::string& fullPath);
    bool decode(const unsigned char* data, ssize_t dataLength);
    // Allocates the pixel buffer and sets the size; false, logged, for a size
    // outside 1..kMaxSide or a failed allocation.
    bool allocatePixels(const char* decoder, uint64_t width, uint64_t height, uint64_t bytesPerPixel);
    void freePixels();
    // The image's data becomes the levels' bytes, one level after another,
    // in `format` as they are, or decoded by `decoder` into `format`.
    bool keepFileLevels(const char* reader, const unsigned char* file, const std::vector<FileLevel>& levels,
                        Texture2D::PixelFormat format);
    bool decodeFileLevels(const char* reader, const unsigned char* file, const std::vector<FileLevel>& levels,
                          Texture2D::PixelFormat format, const LevelDecoder& decoder);
    bool allocateLevels(const char* reader, const std::vector<FileLevel>& levels, uint64_t totalLength);
    // False, logged, when a level lies past the file's end or states another size.
    static bool findBlockLevels(const char* reader, const unsigned char* file, ssize_t fileLength,
                                const BlockLevels& layout, std::vector<FileLevel>* levels);
    // PVR levels of width x height halved from `offset` on: `levelCount` of
    // them, fewer when `fillToEnd` and they reach `end` first. False, logged,
    // when one lies past `end`.
    static bool findPvrLevels(const char* reader, Texture2D::PixelFormat format, uint64_t width,
                              uint64_t height, uint64_t offset, uint64_t end, uint64_t levelCount,
                              bool fillToEnd, std::vector<FileLevel>* levels);
    // The levels of a DDS or KTX file that `layout` places, taken as
    // takeBlockLevels takes them, decoded to RGBA8888. False, logged, for
    // sides outside 1..kMaxSide or levels the file does not hold.
    bool takeBlockFile(const char* reader, const unsigned char* file, ssize_t fileLength,
                       const BlockLevels& layout, bool gpuTakesBlocks, Texture2D::PixelFormat blockFormat,
                       const LevelDecoder& decoder);
    // The blocks as they are where the GPU takes them, else decoded.
    bool takeBlockLevels(const char* reader, const unsigned char* file, const std::vector<FileLevel>& levels,
                         bool gpuTakesBlocks, Texture2D::PixelFormat blockFormat,
                         Texture2D::PixelFormat decodedFormat, const LevelDecoder& decoder);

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
