// texture-dump FILE OUT.png: reads a picture or texture file as the engine
// does (gzip and the engine's compressed container unwrapped, the format
// found by its first bytes) and writes its first level as a PNG with
// straight alpha, so that an asset can be checked without a GPU. Compressed blocks are decoded in
// software, as on a GPU that takes none of them.
// Status 0 when written, 1 when the file is refused (the engine's reasons on
// standard error), 2 for bad usage.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/gl/Frame.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/TextureBlocks.h"
#include "tessera/foundation/Configuration.h"

namespace {

using tessera::Image;
using PixelFormat = tessera::Texture2D::PixelFormat;
using Capability = tessera::Configuration::Capability;

constexpr int kWritten = 0;
constexpr int kRefused = 1;
constexpr int kBadUsage = 2;

const char* fileTypeName(Image::Format type) {
    static const char* const kNames[] = {"JPEG",       "PNG",       "TIFF", "WebP", "PVR",    "PKM (ETC1)",
                                         "DDS (S3TC)", "KTX (ATC)", "TGA",  "raw",  "unknown"};
    return kNames[static_cast<int>(type)];
}

const char* pixelFormatName(PixelFormat format) {
    switch (format) {
        case PixelFormat::BGRA8888:
            return "BGRA8888";
        case PixelFormat::RGBA8888:
            return "RGBA8888";
        case PixelFormat::RGB888:
            return "RGB888";
        case PixelFormat::RGB565:
            return "RGB565";
        case PixelFormat::A8:
            return "A8";
        case PixelFormat::I8:
            return "I8";
        case PixelFormat::AI88:
            return "AI88";
        case PixelFormat::RGBA4444:
            return "RGBA4444";
        case PixelFormat::RGB5A1:
            return "RGB5A1";
        default:
            return "a GPU format";
    }
}

// The software path, with every uncompressed format and size a GPU may take.
void readAsWithoutCompressedFormats() {
    tessera::Configuration* configuration = tessera::Configuration::getInstance();
    for (Capability capability : {Capability::PVRTC, Capability::ETC1, Capability::S3TC, Capability::ATITC}) {
        configuration->overrideCapability(capability, false);
    }
    configuration->overrideCapability(Capability::NPOT, true);
    configuration->overrideCapability(Capability::BGRA8888, true);
}

void put(uint8_t* out, unsigned r, unsigned g, unsigned b, unsigned a) {
    out[0] = static_cast<uint8_t>(r);
    out[1] = static_cast<uint8_t>(g);
    out[2] = static_cast<uint8_t>(b);
    out[3] = static_cast<uint8_t>(a);
}

// A pixel of a 16-bit format as R, G, B, A, its channels widened as the GPU
// widens them: their top bits repeat below.
void wordToRGBA(PixelFormat format, uint16_t word, uint8_t* out) {
    using tessera::texture_blocks::widenChannel;
    if (format == PixelFormat::RGB565) {
        put(out, widenChannel(word >> 11, 5), widenChannel((word >> 5) & 0x3F, 6),
            widenChannel(word & 0x1F, 5), 255);
    } else if (format == PixelFormat::RGBA4444) {
        put(out, widenChannel(word >> 12, 4), widenChannel((word >> 8) & 0xF, 4),
            widenChannel((word >> 4) & 0xF, 4), widenChannel(word & 0xF, 4));
    } else {
        put(out, widenChannel(word >> 11, 5), widenChannel((word >> 6) & 0x1F, 5),
            widenChannel((word >> 1) & 0x1F, 5), (word & 1) != 0 ? 255 : 0);
    }
}

// One pixel of `format` at `in` as R, G, B, A; false for a format without
// pixels of its own.
bool toRGBA(PixelFormat format, const unsigned char* in, uint8_t* out) {
    switch (format) {
        case PixelFormat::RGBA8888:
            put(out, in[0], in[1], in[2], in[3]);
            return true;
        case PixelFormat::BGRA8888:
            put(out, in[2], in[1], in[0], in[3]);
            return true;
        case PixelFormat::RGB888:
            put(out, in[0], in[1], in[2], 255);
            return true;
        case PixelFormat::I8:
            put(out, in[0], in[0], in[0], 255);
            return true;
        case PixelFormat::AI88:
            put(out, in[0], in[0], in[0], in[1]);
            return true;
        case PixelFormat::A8:
            // As GL samples an alpha texture: black, with the alpha.
            put(out, 0, 0, 0, in[0]);
            return true;
        case PixelFormat::RGB565:
        case PixelFormat::RGBA4444:
        case PixelFormat::RGB5A1: {
            // In the machine's byte order, as GL reads them.
            uint16_t word;
            std::memcpy(&word, in, sizeof word);
            wordToRGBA(format, word, out);
            return true;
        }
        default:
            return false;
    }
}

// Colours premultiplied by alpha (a TIFF's, as libtiff gives them, or a PVR
// file's that says so) divided back, so that every format is written with
// straight alpha, as PNG has it. Under no alpha no colour is left.
void unpremultiply(host::Frame* frame) {
    for (size_t pixel = 0; pixel < frame->rgba.size(); pixel += 4) {
        uint8_t* rgba = &frame->rgba[pixel];
        const unsigned alpha = rgba[3];
        if (alpha == 0 || alpha == 255) {
            continue;
        }
        for (int channel = 0; channel < 3; ++channel) {
            rgba[channel] = static_cast<uint8_t>(std::min(255u, (rgba[channel] * 255u + alpha / 2) / alpha));
        }
    }
}

// The image's first level (its pixels when it has no levels) as RGBA with
// straight alpha; false for a format without pixels of its own.
bool firstLevel(const Image& image, host::Frame* frame) {
    const auto& formats = tessera::Texture2D::getPixelFormatInfoMap();
    const auto format = formats.find(image.getRenderFormat());
    if (format == formats.end() || format->second.compressed) {
        return false;
    }
    const size_t bytesPerPixel = static_cast<size_t>(format->second.bpp) / 8;
    frame->width = image.getWidth();
    frame->height = image.getHeight();
    const size_t pixels = static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height);
    frame->rgba.resize(pixels * 4);
    for (size_t pixel = 0; pixel < pixels; ++pixel) {
        if (!toRGBA(image.getRenderFormat(), image.getData() + pixel * bytesPerPixel,
                    &frame->rgba[pixel * 4])) {
            return false;
        }
    }
    if (image.isPremultipliedAlphaKnown() && image.hasPremultipliedAlpha()) {
        unpremultiply(frame);
    }
    return true;
}

bool readFile(const std::string& path, std::vector<unsigned char>* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes->assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int dump(const std::string& path, const std::string& outPath, int reportDescriptor) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, &bytes)) {
        std::fprintf(stderr, "texture-dump: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
        return kRefused;
    }
    readAsWithoutCompressedFormats();
    auto* image = new Image();
    int status = kRefused;
    host::Frame frame;
    if (!image->initWithImageData(bytes.data(), static_cast<ssize_t>(bytes.size()))) {
        std::fprintf(stderr, "texture-dump: %s is refused, for the reason above\n", path.c_str());
    } else if (!firstLevel(*image, &frame)) {
        std::fprintf(stderr, "texture-dump: %s holds %s, which has no pixels to write\n", path.c_str(),
                     pixelFormatName(image->getRenderFormat()));
    } else if (host::writePNG(frame, outPath)) {
        dprintf(reportDescriptor, "%s: %s, %d x %d, %s, levels: %d; level 0 written to %s\n", path.c_str(),
                fileTypeName(image->getFileType()), image->getWidth(), image->getHeight(),
                pixelFormatName(image->getRenderFormat()), std::max(image->getNumberOfMipmaps(), 1),
                outPath.c_str());
        status = kWritten;
    }
    image->release();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: texture-dump FILE OUT.png\n");
        return kBadUsage;
    }
    // The engine logs on standard output: its reasons belong with the tool's own, on standard error.
    std::fflush(stdout);
    const int reportDescriptor = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    const int status = dump(argv[1], argv[2], reportDescriptor);
    close(reportDescriptor);
    return status;
}
