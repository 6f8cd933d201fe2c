/*
 * Builds texture container files byte by byte for the reader tests, and gets reference files and
 * decodings by running ImageMagick's convert and etc1tool as shell commands. Integers are written
 * low byte first by append32 and with32; only the PKM sizes are 16-bit and high byte first. Each
 * tool run gets its own temporary folder from a ToolFolder, which deletes it when the object goes
 * out of scope; it holds the input written here and whatever the tool wrote. When a tool fails, a
 * test failure is added and the function returns empty bytes.
 */
#include "TextureFileFixtures.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "ImageFixtures.h"

namespace texture_files {

namespace {

// Appends value low byte first: 0x01020304 becomes 04 03 02 01.
void append32(Bytes& bytes, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<unsigned char>(value >> shift));
    }
}

// Appends the low 16 bits high byte first: 0x0108 becomes 01 08; any higher bits are dropped.
void append16BigEndian(Bytes& bytes, int value) {
    bytes.push_back(static_cast<unsigned char>(value >> 8));
    bytes.push_back(static_cast<unsigned char>(value));
}

// head is taken by value, so the copy is extended and returned while the caller's bytes are left
// alone.
Bytes withTail(Bytes head, const Bytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// A folder of its own for one tool run, removed with the object.
class ToolFolder {
public:
    // If mkdtemp fails, _path stays empty and the destructor deletes nothing.
    ToolFolder() {
        std::string pattern = ::testing::TempDir() + "tessera-texture-tool-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) {
            _path = pattern;
        }
    }
    ~ToolFolder() {
        if (!_path.empty()) {
            std::filesystem::remove_all(_path);
        }
    }
    // Copies are deleted so that only one object ever deletes the folder.
    ToolFolder(const ToolFolder&) = delete;
    ToolFolder& operator=(const ToolFolder&) = delete;

    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    // Reads the whole file; a file that cannot be opened gives empty bytes.
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void writePng(const std::string& path, int width, int height, const Bytes& pixels, int colourType) {
    image_fixtures::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.samples.assign(pixels.begin(), pixels.end());
    writeFile(path, image_fixtures::encodePNG(picture));
}

bool run(const std::string& command) {
    // Output is discarded, and the raw status is compared with 0, so any nonzero status, including
    // a shell that could not start the tool, fails the test.
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0) << command;
    return status == 0;
}

}  // namespace

// Eleven 32-bit fields with height before width, then the 4-byte tag and one more field of 1, then
// the levels; dataLength is written as given and not checked against levels.size().
Bytes pvr2(uint32_t pixelType, uint32_t width, uint32_t height, uint32_t dataLength, const Bytes& levels) {
    Bytes header;
    for (uint32_t field : {52u, height, width, 0u, pixelType, dataLength, 32u, 0u, 0u, 0u, 0u}) {
        append32(header, field);
    }
    header.insert(header.end(), {'P', 'V', 'R', '!'});
    append32(header, 1);
    return withTail(header, levels);
}

// The 64-bit pixelFormat is split into two words, low half first; metadata.size() goes in the last
// header field, and the metadata is placed before the levels.
Bytes pvr3(uint64_t pixelFormat, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& levels,
           uint32_t flags, const Bytes& metadata) {
    Bytes header = {'P', 'V', 'R', 0x03};
    append32(header, flags);
    append32(header, static_cast<uint32_t>(pixelFormat));
    append32(header, static_cast<uint32_t>(pixelFormat >> 32));
    for (uint32_t field :
         {0u, 0u, height, width, 1u, 1u, 1u, mipmapCount, static_cast<uint32_t>(metadata.size())}) {
        append32(header, field);
    }
    return withTail(withTail(header, metadata), levels);
}

Bytes pkm(int width, int height, const Bytes& blocks) {
    Bytes header = {'P', 'K', 'M', ' ', '1', '0', 0, 0};
    // Rounds each side up to a multiple of 4: width 6 gives (6 + 3) / 4 * 4 = 8, and width 8 stays
    // 8; the real sizes follow.
    append16BigEndian(header, (width + 3) / 4 * 4);
    append16BigEndian(header, (height + 3) / 4 * 4);
    append16BigEndian(header, width);
    append16BigEndian(header, height);
    return withTail(header, blocks);
}

Bytes dds(const char* fourCC, uint32_t width, uint32_t height, uint32_t mipmapCount, const Bytes& blocks) {
    // The flags say what other readers (ImageMagick among them) look for:
    // the size and the pixel format are set, and the pixel format is a code.
    constexpr uint32_t kSizeAndFormatSet = 0x1007;
    constexpr uint32_t kFormatIsACode = 0x4;
    constexpr uint32_t kTextureSurface = 0x1000;
    // A zeroed 128-byte header, so any field not set below reads as 0; with32 overwrites each
    // field at its byte offset.
    Bytes header(128, 0);
    std::memcpy(header.data(), "DDS ", 4);
    header = with32(header, 4, 124);
    header = with32(header, 8, kSizeAndFormatSet);
    header = with32(header, 12, height);
    header = with32(header, 16, width);
    header = with32(header, 28, mipmapCount);
    header = with32(header, 76, 32);
    header = with32(header, 80, kFormatIsACode);
    // Copies exactly 4 bytes, so fourCC must point to at least 4 characters.
    std::memcpy(header.data() + 84, fourCC, 4);
    header = with32(header, 108, kTextureSurface);
    return withTail(header, blocks);
}

Bytes ktx(uint32_t internalFormat, uint32_t width, uint32_t height, const std::vector<Bytes>& levels,
          const Bytes& keyValues) {
    Bytes header = {0xAB, 'K', 'T', 'X', ' ', '1', '1', 0xBB, '\r', '\n', 0x1A, '\n'};
    for (uint32_t field : {0x04030201u, 0u, 1u, 0u, internalFormat, 0x1907u, width, height, 0u, 0u, 1u,
                           static_cast<uint32_t>(levels.size()), static_cast<uint32_t>(keyValues.size())}) {
        append32(header, field);
    }
    header = withTail(header, keyValues);
    for (const Bytes& level : levels) {
        // Each level's byte length comes right before its bytes.
        append32(header, static_cast<uint32_t>(level.size()));
        header = withTail(header, level);
    }
    return header;
}

// The two 16-bit ends go low byte first, then the indices word, making 8 bytes a block.
Bytes colourBlock(uint16_t first, uint16_t second, uint32_t indices) {
    Bytes block = {static_cast<unsigned char>(first), static_cast<unsigned char>(first >> 8),
                   static_cast<unsigned char>(second), static_cast<unsigned char>(second >> 8)};
    append32(block, indices);
    return block;
}

Bytes repeated(const Bytes& bytes, size_t times) {
    Bytes out;
    for (size_t time = 0; time < times; ++time) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

Bytes joined(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// offset + 3 must lie inside bytes, because operator[] does no bounds check.
Bytes with32(Bytes bytes, size_t offset, uint32_t value) {
    for (int index = 0; index < 4; ++index) {
        bytes[offset + index] = static_cast<unsigned char>(value >> (8 * index));
    }
    return bytes;
}

Bytes ddsFromImageMagick(int width, int height, const Bytes& rgba, const std::string& compression,
                         int smallerLevels) {
    ToolFolder folder;
    writePng(folder.file("in.png"), width, height, rgba, PNG_COLOR_TYPE_RGB_ALPHA);
    // The real ImageMagick, whatever else is first on the path.
    if (!run("/usr/bin/convert '" + folder.file("in.png") + "' -define dds:compression=" + compression +
             " -define dds:mipmaps=" + std::to_string(smallerLevels) + " '" + folder.file("out.dds") + "'")) {
        return {};
    }
    return readFile(folder.file("out.dds"));
}

Bytes decodedByImageMagick(const Bytes& ddsFile, int width, int height) {
    ToolFolder folder;
    writeFile(folder.file("in.dds"), ddsFile);
    if (!run("/usr/bin/convert '" + folder.file("in.dds") + "' -depth 8 'rgba:" + folder.file("out.rgba") +
             "'")) {
        return {};
    }
    const Bytes pixels = readFile(folder.file("out.rgba"));
    // A size other than width * height * 4 is a test failure, but the pixels are still returned.
    EXPECT_EQ(pixels.size(), static_cast<size_t>(width) * height * 4)
        << "ImageMagick's picture is another size";
    return pixels;
}

Bytes pkmFromEtc1tool(int width, int height, const Bytes& rgb) {
    ToolFolder folder;
    writePng(folder.file("in.png"), width, height, rgb, PNG_COLOR_TYPE_RGB);
    if (!run("etc1tool '" + folder.file("in.png") + "' --encode -o '" + folder.file("out.pkm") + "'")) {
        return {};
    }
    return readFile(folder.file("out.pkm"));
}

Bytes decodedByEtc1tool(const Bytes& pkmFile, int width, int height) {
    ToolFolder folder;
    writeFile(folder.file("in.pkm"), pkmFile);
    if (!run("etc1tool '" + folder.file("in.pkm") + "' --decode -o '" + folder.file("out.png") + "'")) {
        return {};
    }
    // libpng's simplified API needs a zeroed png_image with version set before reading begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, folder.file("out.png").c_str())) {
        ADD_FAILURE() << "etc1tool wrote no PNG";
        return {};
    }
    // Setting PNG_FORMAT_RGB before PNG_IMAGE_SIZE sizes the buffer at 3 bytes a pixel, and libpng
    // converts whatever the file holds to that; a row stride of 0 means rows packed with no gaps.
    image.format = PNG_FORMAT_RGB;
    Bytes pixels(PNG_IMAGE_SIZE(image));
    EXPECT_EQ(static_cast<int>(image.width), width);
    EXPECT_EQ(static_cast<int>(image.height), height);
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    return pixels;
}

}  // namespace texture_files
