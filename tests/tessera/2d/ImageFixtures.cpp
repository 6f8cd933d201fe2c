/*
 * Builds small image files in memory for the decoder tests by driving each format's own library:
 * libpng writes through a callback that appends to a byte vector, libjpeg compresses into a buffer
 * it allocates, libtiff writes a temporary file that is read back and deleted, and libwebp encodes
 * RGBA in one call. PNG samples are packed into the file's bit layout row by row before libpng
 * sees them. A libpng error is caught with setjmp, recorded as a test failure and turned into an
 * empty result. TGA headers, repeatable noise and bounded slices are assembled by hand.
 */
#include "ImageFixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace image_fixtures {

namespace {

// libpng's write callback: the I/O pointer is the vector encodePNG registers, so each block libpng
// emits is appended in the order it is written.
void appendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Samples per pixel for a PNG colour type; grey and palette pictures fall to the default of one.
int channelsOf(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;
    }
}

// A row in the file's layout: samples below 8 bits packed from the highest
// bit down, 16-bit samples big-endian.
Bytes packRow(const PngPicture& picture, int row) {
    // The samples hold `height` rows of this many values each; a 9-wide RGB picture has 27 per
    // row.
    const size_t samplesPerRow = static_cast<size_t>(picture.width) * channelsOf(picture.colourType);
    const uint16_t* samples = picture.samples.data() + row * samplesPerRow;
    Bytes packed;
    // 16-bit samples go out high byte first.
    if (picture.bitDepth == 16) {
        for (size_t index = 0; index < samplesPerRow; ++index) {
            packed.push_back(static_cast<unsigned char>(samples[index] >> 8));
            packed.push_back(static_cast<unsigned char>(samples[index]));
        }
        return packed;
    }
    // Bits are rounded up to whole bytes, the spare low bits left zero: 9 samples of 2 bits are 18
    // bits, so (18 + 7) / 8 = 3 bytes.
    packed.assign((samplesPerRow * picture.bitDepth + 7) / 8, 0);
    for (size_t index = 0; index < samplesPerRow; ++index) {
        const size_t bit = index * picture.bitDepth;
        // The shift puts a sample's top bit at its position counted from the byte's high bit: at
        // depth 2, sample 5 starts at bit 10, in byte 1, with shift 8 - 2 - 2 = 4. This holds only
        // while each sample fits in bitDepth bits.
        const int shift = 8 - picture.bitDepth - static_cast<int>(bit % 8);
        packed[bit / 8] |= static_cast<unsigned char>(samples[index] << shift);
    }
    return packed;
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // istreambuf_iterator copies every byte as it is, with no whitespace skipped.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Low byte first, as TGA stores its 16-bit fields; bits of `value` above the 16th are dropped.
void appendLittleEndian16(Bytes& bytes, int value) {
    bytes.push_back(static_cast<unsigned char>(value));
    bytes.push_back(static_cast<unsigned char>(value >> 8));
}

}  // namespace

Bytes encodePNG(const PngPicture& picture) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng longjmps back here on an error after this point; the failure is recorded without
    // ending the test, the structures are released and an empty vector is returned.
    if (setjmp(png_jmpbuf(png))) {
        ADD_FAILURE() << "libpng could not encode the fixture";
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendToBytes, flushNothing);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are read as R, G, B triples; an incomplete last triple is ignored, and no PLTE
    // chunk is set when no triple is complete.
    for (size_t index = 0; index + 2 < picture.palette.size(); index += 3) {
        palette.push_back({picture.palette[index], picture.palette[index + 1], picture.palette[index + 2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    // Palette alphas win when both tRNS forms are given; one value is taken as grey, more as red,
    // green and blue.
    if (!picture.paletteAlpha.empty()) {
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()),
                     nullptr);
    } else if (!picture.transparentSample.empty()) {
        png_color_16 colour{};
        if (picture.transparentSample.size() == 1) {
            colour.gray = picture.transparentSample[0];
        } else {
            colour.red = picture.transparentSample[0];
            colour.green = picture.transparentSample[1];
            colour.blue = picture.transparentSample[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    // PLTE and tRNS must be set before this call, which writes the header chunks ahead of the
    // image data.
    png_write_info(png, info);

    std::vector<Bytes> rows;
    std::vector<png_bytep> rowPointers;
    // All rows are packed before any pointer is taken, so the pointers refer to the final elements
    // of `rows`, alive until the image is written.
    for (int row = 0; row < picture.height; ++row) {
        rows.push_back(packRow(picture, row));
    }
    for (Bytes& row : rows) {
        rowPointers.push_back(row.data());
    }
    // png_write_image writes every Adam7 pass itself from the full rows when the header asks for
    // interlacing.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace {

// Compresses `pixels`, rows of width x components bytes in `inputSpace`;
// `configure` sets what differs after libjpeg's defaults.
Bytes compressJPEG(int width, int height, int components, J_COLOR_SPACE inputSpace, const Bytes& pixels,
                   const std::function<void(jpeg_compress_struct*)>& configure) {
    // jpeg_std_error's default error exit prints the message and ends the process, so a libjpeg
    // error here never returns to the test.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows `buffer` itself; after jpeg_finish_compress it holds `size`
    // bytes of file, which are copied out and then freed.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = inputSpace;
    // jpeg_set_defaults reads in_color_space, so the input description must be set first;
    // `configure` runs afterwards so the defaults do not overwrite its changes.
    jpeg_set_defaults(&info);
    configure(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    // next_scanline advances by one per row written, so `pixels` must hold height rows of rowBytes
    // bytes.
    while (info.next_scanline < info.image_height) {
        auto row = const_cast<JSAMPROW>(pixels.data() + info.next_scanline * rowBytes);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

}  // namespace

// One component is compressed as greyscale, anything else as RGB; quality 100 keeps the lossy
// error small.
Bytes encodeJPEG(int width, int height, int components, const Bytes& pixels, bool progressive) {
    const J_COLOR_SPACE space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    return compressJPEG(width, height, components, space, pixels, [progressive](jpeg_compress_struct* info) {
        jpeg_set_quality(info, 100, TRUE);
        if (progressive) {
            jpeg_simple_progression(info);
        }
    });
}

Bytes encodeCmykJPEG(int width, int height, bool ycck) {
    // Every channel of every pixel is 0x40; the input is always CMYK, and `ycck` only chooses the
    // colour space libjpeg stores.
    const Bytes pixels(static_cast<size_t>(width) * height * 4, 0x40);
    return compressJPEG(width, height, 4, JCS_CMYK, pixels, [ycck](jpeg_compress_struct* info) {
        jpeg_set_colorspace(info, ycck ? JCS_YCCK : JCS_CMYK);
    });
}

Bytes encodeTIFF(int width, int height, int components, const Bytes& pixels, bool lzw) {
    // mkstemp fills in the X's in place through the string's writable buffer; the descriptor is
    // closed at once because libtiff reopens the file by name.
    std::string path = ::testing::TempDir() + "tessera-fixture-XXXXXX";
    const int descriptor = mkstemp(path.data());
    EXPECT_GE(descriptor, 0);
    close(descriptor);
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, components);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // LZW files get strips of two rows, so a picture of several rows spans more than one strip;
    // uncompressed files keep every row in one strip.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, lzw ? 2 : height);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, lzw ? COMPRESSION_LZW : COMPRESSION_NONE);
    if (components == 4) {
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const size_t rowBytes = static_cast<size_t>(width) * components;
    for (int row = 0; row < height; ++row) {
        TIFFWriteScanline(tiff, const_cast<unsigned char*>(pixels.data() + row * rowBytes), row, 0);
    }
    // TIFFClose writes out the directory and closes the file, which must happen before the bytes
    // are read back.
    TIFFClose(tiff);
    Bytes out = readFile(path);
    std::remove(path.c_str());
    return out;
}

Bytes encodeWebP(int width, int height, const Bytes& rgba, bool lossless) {
    // The row stride is width × 4 bytes and lossy encoding uses quality 100; a failed encode
    // returns size 0, giving an empty vector.
    uint8_t* buffer = nullptr;
    const size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &buffer)
                                 : WebPEncodeRGBA(rgba.data(), width, height, width * 4, 100.0f, &buffer);
    Bytes out(buffer, buffer + size);
    WebPFree(buffer);
    return out;
}

Bytes tgaHeader(int type, int width, int height, int bitsPerPixel, unsigned char descriptor,
                const std::string& id) {
    // The twelve zero bytes hold the ID length (byte 0), no colour map (byte 1), the image type
    // (byte 2), an empty colour-map description and a zero origin; width, height, bits per pixel
    // and descriptor bring it to 18. The ID's length is cut to one byte.
    Bytes header(12, 0);
    header[0] = static_cast<unsigned char>(id.size());
    header[2] = static_cast<unsigned char>(type);
    appendLittleEndian16(header, width);
    appendLittleEndian16(header, height);
    header.push_back(static_cast<unsigned char>(bitsPerPixel));
    header.push_back(descriptor);
    header.insert(header.end(), id.begin(), id.end());
    return header;
}

Bytes noise(size_t count) {
    Bytes bytes(count);
    for (size_t index = 0; index < count; ++index) {
        // index × 131 plus index / 7, kept to its low byte: index 1 gives 131, index 7 gives 917 +
        // 1 = 918, which is 150.
        bytes[index] = static_cast<unsigned char>(index * 131 + index / 7);
    }
    return bytes;
}

Bytes slice(const Bytes& bytes, size_t begin, size_t count) {
    // The end is clamped to the data's size; a `begin` at or past that end gives an empty vector.
    const size_t end = std::min(bytes.size(), begin + count);
    return begin < end ? Bytes(bytes.begin() + begin, bytes.begin() + end) : Bytes();
}

}  // namespace image_fixtures
