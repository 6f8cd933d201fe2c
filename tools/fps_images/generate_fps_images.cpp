// Draws the director's statistics digits atlas and writes it, as a PNG in a
// C++ array, into the source file named on the command line. The atlas is
// 999 x 54 pixels of 12 x 32 cells, one character a cell from '.' on along
// the top row: white glyphs with a dark outline, bottom-aligned in their
// cells so that labels 22 pixels apart do not overlap.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "glyphs.h"

namespace {

constexpr int kWidth = 999;
constexpr int kHeight = 54;
constexpr int kCellWidth = 12;
constexpr int kCellHeight = 32;
// 999 / 12 leaves 83 whole cells, with 3 spare columns at the right edge.
constexpr int kCells = kWidth / kCellWidth;
// One grid square of a glyph, in pixels.
constexpr int kDotWidth = 2;
constexpr int kDotHeight = 3;
constexpr int kOutline = 1;
constexpr unsigned char kInk[] = {255, 255, 255, 255};
constexpr unsigned char kOutlineColour[] = {0x2b, 0x2b, 0x2b, 255};

using Pixels = std::vector<unsigned char>;

// Pixels are row-major RGBA, 4 bytes each; there is no bounds check, so callers must keep x below
// 999 and y below 54.
unsigned char* pixelAt(Pixels& pixels, int x, int y) {
    return &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
}

void paint(Pixels& pixels, int x, int y, const unsigned char (&colour)[4]) {
    unsigned char* pixel = pixelAt(pixels, x, y);
    for (int channel = 0; channel < 4; ++channel) {
        pixel[channel] = colour[channel];
    }
}

// Anything outside the glyph grid counts as blank, so the outline search can look past its edges.
bool isInk(const char* const (&glyph)[fps_images::kGlyphRows], int column, int row) {
    return column >= 0 && column < fps_images::kGlyphColumns && row >= 0 && row < fps_images::kGlyphRows &&
           glyph[row][column] == '#';
}

// The glyph's ink and, round it, its outline, inside the cell.
void drawGlyph(Pixels& pixels, int cell, const char* const (&glyph)[fps_images::kGlyphRows]) {
    // The one-pixel shift keeps a column free for the left outline inside the cell.
    const int left = cell * kCellWidth + kOutline;
    // The glyph ends one outline pixel above the cell's bottom, so every glyph sits on the same
    // baseline, whatever its height.
    const int top = kCellHeight - kOutline - fps_images::kGlyphRows * kDotHeight;
    // The scan stops at the cell's right edge, so an outline never spills into the next cell.
    for (int y = top - kOutline; y < kCellHeight; ++y) {
        for (int x = left - kOutline; x < (cell + 1) * kCellWidth; ++x) {
            // Adding a dot before dividing and subtracting it after rounds down for x one left of
            // the glyph: x = left - 1 gives 1 / 2 - 1 = -1, a blank column, whereas plain division
            // would truncate to column 0 and paint ink there.
            const int column = (x - left + kDotWidth) / kDotWidth - 1;
            const int row = (y - top + kDotHeight) / kDotHeight - 1;
            const bool inside = x >= left && y >= top;
            if (inside && isInk(glyph, column, row)) {
                paint(pixels, x, y, kInk);
                continue;
            }
            bool nearInk = false;
            // A pixel is outlined when any of its eight neighbours is ink.
            for (int dy = -kOutline; dy <= kOutline && !nearInk; ++dy) {
                for (int dx = -kOutline; dx <= kOutline && !nearInk; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    nearInk = nx >= left && ny >= top &&
                              isInk(glyph, (nx - left) / kDotWidth, (ny - top) / kDotHeight);
                }
            }
            if (nearInk) {
                paint(pixels, x, y, kOutlineColour);
            }
        }
    }
}

Pixels drawAtlas() {
    // Zero-filled, so everything no glyph touches, the rows below 32 included, stays transparent.
    Pixels pixels(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    // Stops at whichever runs out first, the 83 cells or the glyphs.
    for (int cell = 0; cell < kCells && cell < fps_images::kGlyphCount; ++cell) {
        drawGlyph(pixels, cell, fps_images::kGlyphs[cell]);
    }
    return pixels;
}

bool encodePng(const Pixels& pixels, std::vector<unsigned char>* png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, the first call only reports the size the PNG needs, so the second call can
    // write it.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "generate_fps_images: %s\n", image.message);
        return false;
    }
    png->resize(size);
    if (!png_image_write_to_memory(&image, png->data(), &size, 0, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "generate_fps_images: %s\n", image.message);
        return false;
    }
    // The second call stores the size it actually wrote, which the vector is trimmed to.
    png->resize(size);
    return true;
}

bool writeSource(const std::vector<unsigned char>& png, const char* path) {
    std::FILE* file = std::fopen(path, "w");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    std::fprintf(file,
                 "// Made by tools/fps_images at build time: the statistics' digits atlas as a PNG.\n"
                 "#include \"tessera/foundation/StatsDigitsImage.h\"\n\n"
                 "namespace tessera {\n\n"
                 "const unsigned char kStatsDigitsPng[] = {");
    for (size_t index = 0; index < png.size(); ++index) {
        // Sixteen bytes a line, each followed by a comma; C++ accepts the one left after the last
        // byte.
        std::fprintf(file, "%s0x%02x,", index % 16 == 0 ? "\n    " : " ", png[index]);
    }
    std::fprintf(file,
                 "\n};\n\nconst size_t kStatsDigitsPngLength = sizeof(kStatsDigitsPng);\n\n"
                 "}  // namespace tessera\n");
    // Buffered writes can fail only when flushed, so the result of fclose decides success.
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: generate_fps_images <output.cpp>\n");
        return 2;
    }
    std::vector<unsigned char> png;
    // Status 1 for a failure to encode or write, 2 for bad usage.
    if (!encodePng(drawAtlas(), &png) || !writeSource(png, argv[1])) {
        return 1;
    }
    return 0;
}
