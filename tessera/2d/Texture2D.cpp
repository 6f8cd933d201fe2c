/*
 * Turns decoded images and raw pixel buffers into OpenGL ES textures. initWithImage checks the
 * size against the GPU limit; then uploadImage sends mipmapped or compressed images as they are
 * and converts the rest on the CPU to the format asked for, or to the process-wide default. That
 * conversion goes through a table of origin and target format pairs. Every path ends in
 * initWithMipmaps, which looks the format up in the pixel format table, uploads each level and
 * records the size and format. Two process-wide settings, the default alpha pixel format and
 * whether PVR images have premultiplied alpha, are read at each upload.
 */
#include "tessera/2d/Texture2D.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "tessera/2d/GLProgram.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/Log.h"
#include "tessera/foundation/StringUtils.h"

namespace tessera {

namespace {

using PixelFormat = Texture2D::PixelFormat;

constexpr GLenum kGLBGRA = 0x80E1;

// AUTO has no entry in the conversion table, so until this is set, images are uploaded in their
// own format.
PixelFormat s_defaultAlphaPixelFormat = PixelFormat::AUTO;
bool s_pvrImagesHavePremultipliedAlpha = false;

// The colour of one pixel read from any of the converted origins. I is the
// grey of a grey origin, or the luminance of a coloured one.
struct Pixel {
    unsigned r;
    unsigned g;
    unsigned b;
    unsigned a;
    unsigned i;
};

// The weights sum to 1000, and adding 500 makes the division round to nearest: pure red 255 gives
// (76245 + 500) / 1000 = 76, and white gives 255.
constexpr unsigned luminance(unsigned r, unsigned g, unsigned b) {
    return (299 * r + 587 * g + 114 * b + 500) / 1000;
}

// Only the uncompressed formats of the conversion table reach this; the 2-byte default covers
// AI88, RGB565, RGBA4444 and RGB5A1.
constexpr size_t bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 4;
        case PixelFormat::RGB888:
            return 3;
        case PixelFormat::A8:
        case PixelFormat::I8:
            return 1;
        default:
            return 2;
    }
}

template <PixelFormat Origin>
Pixel readPixel(const unsigned char* in) {
    if constexpr (Origin == PixelFormat::I8) {
        // A grey origin has no alpha, so it reads as opaque 255.
        return {in[0], in[0], in[0], 255, in[0]};
    } else if constexpr (Origin == PixelFormat::AI88) {
        return {in[0], in[0], in[0], in[1], in[0]};
    } else if constexpr (Origin == PixelFormat::RGB888) {
        return {in[0], in[1], in[2], 255, luminance(in[0], in[1], in[2])};
    } else {
        static_assert(Origin == PixelFormat::RGBA8888);
        return {in[0], in[1], in[2], in[3], luminance(in[0], in[1], in[2])};
    }
}

// The 16-bit formats are words in the machine's byte order, as GL reads them.
void writeWord(unsigned char* out, unsigned word) {
    const auto value = static_cast<uint16_t>(word);
    std::memcpy(out, &value, sizeof(value));
}

template <PixelFormat Target>
void writePixel(const Pixel& pixel, unsigned char* out) {
    if constexpr (Target == PixelFormat::RGBA8888) {
        out[0] = pixel.r;
        out[1] = pixel.g;
        out[2] = pixel.b;
        out[3] = pixel.a;
    } else if constexpr (Target == PixelFormat::RGB888) {
        out[0] = pixel.r;
        out[1] = pixel.g;
        out[2] = pixel.b;
    } else if constexpr (Target == PixelFormat::A8) {
        out[0] = pixel.a;
    } else if constexpr (Target == PixelFormat::I8) {
        out[0] = pixel.i;
    } else if constexpr (Target == PixelFormat::AI88) {
        out[0] = pixel.i;
        out[1] = pixel.a;
    } else if constexpr (Target == PixelFormat::RGB565) {
        // Keeps the top 5, 6 and 5 bits, so r 255, g 128, b 0 gives 31 << 11 | 32 << 5 = 0xFC00.
        writeWord(out, (pixel.r >> 3) << 11 | (pixel.g >> 2) << 5 | (pixel.b >> 3));
    } else if constexpr (Target == PixelFormat::RGBA4444) {
        writeWord(out, (pixel.r >> 4) << 12 | (pixel.g >> 4) << 8 | (pixel.b >> 4) << 4 | (pixel.a >> 4));
    } else {
        static_assert(Target == PixelFormat::RGB5A1);
        // Alpha becomes one bit: 1 for 128 and above, 0 below.
        writeWord(out, (pixel.r >> 3) << 11 | (pixel.g >> 3) << 6 | (pixel.b >> 3) << 1 | (pixel.a >> 7));
    }
}

template <PixelFormat Origin, PixelFormat Target>
void convertPixels(const unsigned char* in, size_t pixels, unsigned char* out) {
    for (size_t index = 0; index < pixels; ++index) {
        // Both strides come from the template arguments, so each step reads and writes one whole
        // pixel with no dispatch per pixel.
        writePixel<Target>(readPixel<Origin>(in + index * bytesPerPixel(Origin)),
                           out + index * bytesPerPixel(Target));
    }
}

struct Conversion {
    PixelFormat origin;
    PixelFormat target;
    void (*convert)(const unsigned char* in, size_t pixels, unsigned char* out);
};

template <PixelFormat Origin, PixelFormat Target>
constexpr Conversion conversion() {
    return {Origin, Target, &convertPixels<Origin, Target>};
}

// Every pair that is converted; a grey or RGB origin has no alpha to give A8.
constexpr Conversion kConversions[] = {
    conversion<PixelFormat::I8, PixelFormat::RGBA8888>(),
    conversion<PixelFormat::I8, PixelFormat::RGB888>(),
    conversion<PixelFormat::I8, PixelFormat::RGB565>(),
    conversion<PixelFormat::I8, PixelFormat::AI88>(),
    conversion<PixelFormat::I8, PixelFormat::RGBA4444>(),
    conversion<PixelFormat::I8, PixelFormat::RGB5A1>(),
    conversion<PixelFormat::AI88, PixelFormat::RGBA8888>(),
    conversion<PixelFormat::AI88, PixelFormat::RGB888>(),
    conversion<PixelFormat::AI88, PixelFormat::RGB565>(),
    conversion<PixelFormat::AI88, PixelFormat::A8>(),
    conversion<PixelFormat::AI88, PixelFormat::I8>(),
    conversion<PixelFormat::AI88, PixelFormat::RGBA4444>(),
    conversion<PixelFormat::AI88, PixelFormat::RGB5A1>(),
    conversion<PixelFormat::RGB888, PixelFormat::RGBA8888>(),
    conversion<PixelFormat::RGB888, PixelFormat::RGB565>(),
    conversion<PixelFormat::RGB888, PixelFormat::I8>(),
    conversion<PixelFormat::RGB888, PixelFormat::AI88>(),
    conversion<PixelFormat::RGB888, PixelFormat::RGBA4444>(),
    conversion<PixelFormat::RGB888, PixelFormat::RGB5A1>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::RGB888>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::RGB565>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::A8>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::I8>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::AI88>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::RGBA4444>(),
    conversion<PixelFormat::RGBA8888, PixelFormat::RGB5A1>(),
};

// A linear search. An absent pair, including a format to itself, AUTO, NONE or any compressed
// format, gives null, and the caller then keeps its data unconverted.
const Conversion* findConversion(PixelFormat origin, PixelFormat target) {
    for (const Conversion& candidate : kConversions) {
        if (candidate.origin == origin && candidate.target == target) {
            return &candidate;
        }
    }
    return nullptr;
}

// The largest of 8, 4, 2 and 1 that divides the row's bytes.
GLint unpackAlignmentFor(size_t rowBytes) {
    // A row of 15 bytes (5 RGB888 pixels) gives 1, and one of 12 bytes (3 RGBA8888 pixels) gives
    // 4, so GL expects no padding at row ends.
    for (GLint alignment : {8, 4, 2}) {
        if (rowBytes % alignment == 0) {
            return alignment;
        }
    }
    return 1;
}

// Whether this GPU takes textures of the compressed format.
bool gpuTakesCompressed(PixelFormat format) {
    // A format outside these four compressed families answers false, so it can never pass as an
    // uploadable compressed format.
    const Configuration* configuration = Configuration::getInstance();
    switch (format) {
        case PixelFormat::PVRTC2:
        case PixelFormat::PVRTC2A:
        case PixelFormat::PVRTC4:
        case PixelFormat::PVRTC4A:
            return configuration->supportsPVRTC();
        case PixelFormat::ETC:
            return configuration->supportsETC();
        case PixelFormat::S3TC_DXT1:
        case PixelFormat::S3TC_DXT3:
        case PixelFormat::S3TC_DXT5:
            return configuration->supportsS3TC();
        case PixelFormat::ATC_RGB:
        case PixelFormat::ATC_EXPLICIT_ALPHA:
        case PixelFormat::ATC_INTERPOLATED_ALPHA:
            return configuration->supportsATITC();
        default:
            return false;
    }
}

}  // namespace

const Texture2D::PixelFormatInfoMap& Texture2D::getPixelFormatInfoMap() {
    // Each entry holds the GL internal format, format and type, then bits per pixel, whether it is
    // compressed and whether it has alpha. Compressed entries carry kNoGLEnum for format and type
    // because glCompressedTexImage2D takes only the internal format. A format absent here, such as
    // AUTO or NONE, cannot be uploaded.
    static const PixelFormatInfoMap formats = {
        {PixelFormat::BGRA8888, {GL_RGBA, kGLBGRA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGBA8888, {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true}},
        {PixelFormat::RGBA4444, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true}},
        {PixelFormat::RGB5A1, {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true}},
        {PixelFormat::RGB565, {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false}},
        {PixelFormat::RGB888, {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false}},
        {PixelFormat::A8, {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::I8, {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false}},
        {PixelFormat::AI88, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true}},
        {PixelFormat::PVRTC2, {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, false}},
        {PixelFormat::PVRTC2A, {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoGLEnum, kNoGLEnum, 2, true, true}},
        {PixelFormat::PVRTC4, {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, false}},
        {PixelFormat::PVRTC4A, {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoGLEnum, kNoGLEnum, 4, true, true}},
        {PixelFormat::ETC, {GL_ETC1_RGB8_OES, kNoGLEnum, kNoGLEnum, 4, true, false}},
        {PixelFormat::S3TC_DXT1, {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, kNoGLEnum, kNoGLEnum, 4, true, true}},
        {PixelFormat::S3TC_DXT3, {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, kNoGLEnum, kNoGLEnum, 8, true, true}},
        {PixelFormat::S3TC_DXT5, {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, kNoGLEnum, kNoGLEnum, 8, true, true}},
        {PixelFormat::ATC_RGB, {GL_ATC_RGB_AMD, kNoGLEnum, kNoGLEnum, 4, true, false}},
        {PixelFormat::ATC_EXPLICIT_ALPHA,
         {GL_ATC_RGBA_EXPLICIT_ALPHA_AMD, kNoGLEnum, kNoGLEnum, 8, true, true}},
        {PixelFormat::ATC_INTERPOLATED_ALPHA,
         {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, kNoGLEnum, kNoGLEnum, 8, true, true}},
    };
    return formats;
}

Texture2D::~Texture2D() {
    // Releases the program retained by setShaderProgram, then deletes the GL texture if one was
    // made.
    if (_shaderProgram != nullptr) {
        _shaderProgram->release();
    }
    if (_name != 0) {
        GL::deleteTexture(_name);
    }
}

std::string Texture2D::description() const {
    return StringUtils::format(
        "<Texture2D | Name = %u | Dimensions = %ld x %ld | Coordinates = (%.2f, %.2f)>", _name,
        static_cast<long>(_pixelsWide), static_cast<long>(_pixelsHigh), static_cast<double>(_maxS),
        static_cast<double>(_maxT));
}

bool Texture2D::initWithImage(Image* image) {
    return initWithImage(image, PixelFormat::NONE);
}

bool Texture2D::initWithImage(Image* image, PixelFormat format) {
    if (image == nullptr) {
        log("Texture2D::initWithImage: no image");
        return false;
    }
    const int maxTextureSize = Configuration::getInstance()->getMaxTextureSize();
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Checked before any conversion, so an oversized image costs no converted copy.
    if (width > maxTextureSize || height > maxTextureSize) {
        log("Texture2D::initWithImage: an image of %d x %d pixels exceeds the GPU's limit of %d x %d", width,
            height, maxTextureSize, maxTextureSize);
        return false;
    }

    // Must come before the premultiplied alpha below, because initWithMipmaps resets that flag to
    // false.
    if (!uploadImage(image, format)) {
        return false;
    }
    // Every path, compressed and mipmapped included: the PVR setting exists
    // for the files that are mostly both.
    if (image->isPremultipliedAlphaKnown()) {
        _hasPremultipliedAlpha = image->hasPremultipliedAlpha();
    } else {
        // An image that does not know defers to its file type: only PVR files follow the
        // process-wide setting, and every other type counts as not premultiplied.
        _hasPremultipliedAlpha =
            image->getFileType() == Image::Format::PVR && s_pvrImagesHavePremultipliedAlpha;
    }
    return true;
}

bool Texture2D::uploadImage(Image* image, PixelFormat format) {
    const int width = image->getWidth();
    const int height = image->getHeight();
    // Levels and compressed data go up in the image's own render format; `format` applies only to
    // single-level uncompressed pixels.
    if (image->getNumberOfMipmaps() > 1) {
        return initWithMipmaps(image->getMipmaps(), image->getNumberOfMipmaps(), image->getRenderFormat(),
                               width, height);
    }
    if (image->isCompressed()) {
        return initWithData(image->getData(), image->getDataLen(), image->getRenderFormat(), width, height);
    }

    // NONE means no preference, so the process-wide default decides.
    const PixelFormat target = format == PixelFormat::NONE ? s_defaultAlphaPixelFormat : format;
    unsigned char* converted = nullptr;
    ssize_t convertedLength = 0;
    const PixelFormat uploadFormat =
        convertDataToFormat(image->getData(), image->getDataLen(), image->getRenderFormat(), target,
                            &converted, &convertedLength);
    const bool uploaded = initWithData(converted, convertedLength, uploadFormat, width, height);
    // When it converts nothing, the converter hands back the image's own buffer, and that buffer
    // belongs to the image.
    if (converted != image->getData()) {
        std::free(converted);
    }
    return uploaded;
}

bool Texture2D::initWithData(const void* data, ssize_t dataLength, PixelFormat format, int pixelsWide,
                             int pixelsHigh) {
    MipmapInfo level;
    // The cast only fits the MipmapInfo field; the bytes are read by the upload, not written.
    level.address = static_cast<unsigned char*>(const_cast<void*>(data));
    level.length = static_cast<int32_t>(dataLength);
    return initWithMipmaps(&level, 1, format, pixelsWide, pixelsHigh);
}

bool Texture2D::initWithMipmaps(const MipmapInfo* mipmaps, int count, PixelFormat format, int pixelsWide,
                                int pixelsHigh) {
    // Deleted first, so a failed re-initialisation leaves no GL name rather than the old one.
    if (_name != 0) {
        GL::deleteTexture(_name);
        _name = 0;
    }
    if (mipmaps == nullptr || count <= 0) {
        log("Texture2D::initWithMipmaps: no levels to upload");
        return false;
    }
    const PixelFormatInfoMap& formats = getPixelFormatInfoMap();
    const auto entry = formats.find(format);
    if (entry == formats.end()) {
        log("Texture2D::initWithMipmaps: pixel format %d cannot be a texture", static_cast<int>(format));
        return false;
    }
    const PixelFormatInfo& info = entry->second;
    if (info.compressed && !gpuTakesCompressed(format)) {
        log("Texture2D::initWithMipmaps: the GPU takes no textures of compressed pixel format %d",
            static_cast<int>(format));
        return false;
    }

    // Row bytes of level 0: 5 pixels of RGB888 make 5 * 24 / 8 = 15.
    const size_t rowBytes = static_cast<size_t>(pixelsWide) * info.bpp / 8;
    // Alignment is 1 for several levels, whose row widths change from level to level, and for
    // compressed data, which is not read in rows.
    const GLint alignment = count == 1 && !info.compressed ? unpackAlignmentFor(rowBytes) : 1;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);

    glGenTextures(1, &_name);
    GL::bindTexture2D(_name);
    const bool linear = _antialiasEnabled;
    // A mipmap min filter is used only with several levels; GL ES treats a texture sampled with
    // one but lacking its levels as incomplete.
    const GLint minFilter = count == 1 ? (linear ? GL_LINEAR : GL_NEAREST)
                                       : (linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    // An error left over from earlier GL work must not fail this upload.
    while (glGetError() != GL_NO_ERROR) {
    }

    int width = pixelsWide;
    int height = pixelsHigh;
    for (int level = 0; level < count; ++level) {
        const MipmapInfo& mipmap = mipmaps[level];
        if (info.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, width, height, 0, mipmap.length,
                                   mipmap.address);
        } else {
            // GL reads the whole level from the address, whatever its given length.
            const size_t levelBytes = static_cast<size_t>(width) * info.bpp / 8 * height;
            // A null address, a negative length, or fewer bytes than width * bpp / 8 * height
            // stops the upload; 4 x 4 RGB565 needs 32 bytes.
            if (mipmap.address == nullptr || mipmap.length < 0 ||
                static_cast<size_t>(mipmap.length) < levelBytes) {
                log("Texture2D::initWithMipmaps: level %d holds %d bytes, too few for %d x %d pixels", level,
                    mipmap.length, width, height);
                return false;
            }
            glTexImage2D(GL_TEXTURE_2D, level, info.internalFormat, width, height, 0, info.format, info.type,
                         mipmap.address);
        }
        // Checked after each level, so the log names the level and its size.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            log("Texture2D::initWithMipmaps: GL error 0x%04X uploading level %d of %d x %d pixels", error,
                level, width, height);
            return false;
        }
        // Each level halves and floors at 1: 5 x 3 becomes 2 x 1, then 1 x 1.
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }

    _contentSize = Size(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _pixelFormat = format;
    // The texture holds exactly the given pixels, so texture coordinates span all of it.
    _maxS = 1.0f;
    _maxT = 1.0f;
    // Reset for every caller; initWithImage sets it afterwards from the image.
    _hasPremultipliedAlpha = false;
    _hasMipmaps = count > 1;
    setShaderProgram(ShaderCache::getInstance()->getProgram("ShaderPositionTexture"));
    return true;
}

Texture2D::PixelFormat Texture2D::convertDataToFormat(unsigned char* data, ssize_t dataLength,
                                                      PixelFormat origin, PixelFormat target,
                                                      unsigned char** outData, ssize_t* outDataLength) {
    *outData = data;
    *outDataLength = dataLength;
    const Conversion* conversion = findConversion(origin, target);
    // No pair, no data or no length leaves the outputs as set above and returns origin, so the
    // caller uploads the original bytes.
    if (conversion == nullptr || data == nullptr || dataLength <= 0) {
        return origin;
    }
    // Bytes past the last whole pixel are dropped: 32 RGBA8888 bytes make 8 pixels, which become
    // 16 bytes of RGB565.
    const size_t pixels = static_cast<size_t>(dataLength) / bytesPerPixel(origin);
    const size_t convertedLength = pixels * bytesPerPixel(target);
    // At least 1 byte is asked for, so a zero-size request never gets a null that would read as no
    // memory.
    auto* converted = static_cast<unsigned char*>(std::malloc(std::max<size_t>(convertedLength, 1)));
    if (converted == nullptr) {
        log("Texture2D::convertDataToFormat: no memory for %zu bytes; keeping pixel format %d",
            convertedLength, static_cast<int>(origin));
        // The outputs still point at the original data, so the upload goes ahead unconverted.
        return origin;
    }
    conversion->convert(data, pixels, converted);
    *outData = converted;
    *outDataLength = static_cast<ssize_t>(convertedLength);
    return target;
}

Size Texture2D::getContentSize() const {
    // The factor is read at each call: 200 pixels at a factor of 2 give 100 points.
    const float scale = Director::getInstance()->getContentScaleFactor();
    return Size(_contentSize.width / scale, _contentSize.height / scale);
}

int Texture2D::getBitsPerPixelForFormat() const {
    const PixelFormatInfoMap& formats = getPixelFormatInfoMap();
    const auto entry = formats.find(_pixelFormat);
    return entry != formats.end() ? entry->second.bpp : 0;
}

void Texture2D::setShaderProgram(GLProgram* program) {
    if (program != nullptr) {
        // The new program is retained before the old one is released, so setting the program
        // already held never frees it in between.
        program->retain();
    }
    if (_shaderProgram != nullptr) {
        _shaderProgram->release();
    }
    _shaderProgram = program;
}

void Texture2D::setDefaultAlphaPixelFormat(PixelFormat format) {
    // Only later uploads read this; textures made before keep their format.
    s_defaultAlphaPixelFormat = format;
}

Texture2D::PixelFormat Texture2D::getDefaultAlphaPixelFormat() {
    return s_defaultAlphaPixelFormat;
}

void Texture2D::setPVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    s_pvrImagesHavePremultipliedAlpha = haveAlphaPremultiplied;
}

}  // namespace tessera
