#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/Compression.h"

// Small image files made by the formats' own encoders, for the decoder tests.
namespace image_fixtures {

using Bytes = std::vector<unsigned char>;

struct PngPicture {
    int width = 0;
    int height = 0;
    int colourType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    // One value per sample, row by row, top row first, each in 0 .. 2^bitDepth - 1
    // (palette indices for a palette picture).
    std::vector<uint16_t> samples;
    // Palette entries as R, G, B triples.
    std::vector<unsigned char> palette;
    // tRNS: the alphas of the first palette entries, or the one transparent
    // grey or RGB sample value(s).
    std::vector<unsigned char> paletteAlpha;
    std::vector<uint16_t> transparentSample;
};
Bytes encodePNG(const PngPicture& picture);

// components 1 (grey) or 3 (RGB).
Bytes encodeJPEG(int width, int height, int components, const Bytes& pixels, bool progressive);

// Of one colour, its four channels stored as they are (CMYK) or as Adobe's
// YCCK, as Photoshop stores them.
Bytes encodeCmykJPEG(int width, int height, bool ycck);

// 8-bit RGB or RGBA (unassociated alpha): uncompressed in one strip, or LZW
// in strips of two rows.
Bytes encodeTIFF(int width, int height, int components, const Bytes& pixels, bool lzw);

Bytes encodeWebP(int width, int height, const Bytes& rgba, bool lossless);

// The 18-byte TGA header, then the ID field.
Bytes tgaHeader(int type, int width, int height, int bitsPerPixel, unsigned char descriptor,
                const std::string& id);

using testing_support::container;
using testing_support::gzip;

// `count` bytes that no encoder can squeeze much: the same on every call.
Bytes noise(size_t count);

// The bytes from `begin` on, at most `count` of them.
Bytes slice(const Bytes& bytes, size_t begin, size_t count);

}  // namespace image_fixtures
