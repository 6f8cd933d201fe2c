#pragma once

#include <GLES2/gl2.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>

#include "tessera/foundation/Ref.h"
#include "tessera/foundation/Size.h"

namespace tessera {

class GLProgram;
class Image;

// One level of a mipmapped or compressed image: the address of its bytes
// inside the image's data, and their count.
struct MipmapInfo {
    unsigned char* address = nullptr;
    int32_t length = 0;
};

// An OpenGL ES 2.0 texture made from decoded pixels, converted on the CPU to
// the pixel format asked for. GL work happens on the main thread only.
class Texture2D : public Ref {
public:
    enum class PixelFormat : int32_t {
        NONE = -1,
        AUTO = 0,
        BGRA8888,
        RGBA8888,
        RGB888,
        RGB565,
        A8,
        I8,
        AI88,
        RGBA4444,
        RGB5A1,
        PVRTC4,
        PVRTC4A,
        PVRTC2,
        PVRTC2A,
        ETC,
        S3TC_DXT1,
        S3TC_DXT3,
        S3TC_DXT5,
        ATC_RGB,
        ATC_EXPLICIT_ALPHA,
        ATC_INTERPOLATED_ALPHA,
    };

    struct PixelFormatInfo {
        GLenum internalFormat;
        GLenum format;
        GLenum type;
        int bpp;
        bool compressed;
        bool alpha;
    };

    using PixelFormatInfoMap = std::map<PixelFormat, const PixelFormatInfo>;

    // Stands for the GL format and type of compressed formats, which have none.
    static constexpr GLenum kNoGLEnum = 0xFFFFFFFF;

    Texture2D() = default;
    ~Texture2D() override;

    virtual std::string description() const;

    bool initWithImage(Image* image);
    // Converts the image's pixels to `format` (the default alpha pixel format
    // for NONE) and uploads them. False, with a logged reason, when the image
    // is missing or larger than the GPU takes, or when the upload fails.
    bool initWithImage(Image* image, PixelFormat format);
    // Uploads `count` levels, level i at (width, height) halved i times.
    // Replaces (deletes) any GL texture made before. False, with a logged
    // reason, for no levels, a format without a table entry, a compressed
    // format the GPU cannot take, or a GL error.
    bool initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat format, int pixelsWide,
                         int pixelsHigh);
    // One level of raw pixels.
    bool initWithData(const void* data, ssize_t dataLength, PixelFormat format, int pixelsWide,
                      int pixelsHigh);

    // Converts pixels of `origin` to `target` into a new buffer from malloc
    // and returns `target`. For a pair that is not converted, *outData is
    // `data` itself, *outDataLength `dataLength`, and the result `origin`.
    static PixelFormat convertDataToFormat(unsigned char* data, ssize_t dataLength, PixelFormat origin,
                                           PixelFormat target, unsigned char** outData,
                                           ssize_t* outDataLength);

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    GLuint getName() const { return _name; }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    const Size& getContentSizeInPixels() const { return _contentSize; }
    // In points: divided by the director's content scale factor.
    Size getContentSize() const;
    bool hasPremultipliedAlpha() const { return _hasPremultipliedAlpha; }
    bool hasMipmaps() const { return _hasMipmaps; }
    // 0 for a format without a table entry.
    int getBitsPerPixelForFormat() const;

    GLProgram* getShaderProgram() const { return _shaderProgram; }
    void setShaderProgram(GLProgram* program);

    static void setDefaultAlphaPixelFormat(PixelFormat format);
    static PixelFormat getDefaultAlphaPixelFormat();
    static void setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static const PixelFormatInfoMap& getPixelFormatInfoMap();

private:
    // The image's levels, or its pixels converted to `format`.
    bool uploadImage(Image* image, PixelFormat format);

    PixelFormat _pixelFormat = PixelFormat::AUTO;
    int32_t _pixelsWide = 0;
    int32_t _pixelsHigh = 0;
    GLuint _name = 0;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
    Size _contentSize;
    bool _hasPremultipliedAlpha = false;
    bool _hasMipmaps = false;
    GLProgram* _shaderProgram = nullptr;
    bool _antialiasEnabled = true;
};

}  // namespace tessera
