/*
 * Runs the built texture-dump program as a shell command against files written into a temporary
 * folder, and checks its exit status, its two output streams and the PNG it writes. dump redirects
 * standard output and error into files in that folder and reads them back, and dumpFile first
 * writes the input bytes. pvr2 assembles minimal PVR version 2 files for the pixel-format cases.
 * The cases cover an ImageMagick DDS in three wrappings, each uncompressed PVR format, TIFF alpha,
 * refused inputs and wrong argument counts.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/Compression.h"
#include "support/FileContents.h"
#include "support/gl/ReadPNG.h"

namespace {

using Bytes = std::vector<unsigned char>;
using testing_support::container;
using testing_support::fileContents;
using testing_support::gzip;

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A PVR version 2 file of one level of `pixels`.
Bytes pvr2(uint32_t pixelType, uint32_t width, uint32_t height, const Bytes& pixels) {
    Bytes file;
    // Little-endian: the lowest byte goes first, so 52 is written as 34 00 00 00.
    const auto append32 = [&file](uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) {
            file.push_back(static_cast<unsigned char>(value >> shift));
        }
    };
    // Eleven 32-bit fields (44 bytes), then the 4-byte tag and one more field, make the 52-byte
    // header the refusal test counts on; the pixels follow.
    for (uint32_t field :
         {52u, height, width, 0u, pixelType, static_cast<uint32_t>(pixels.size()), 16u, 0u, 0u, 0u, 0u}) {
        append32(field);
    }
    file.insert(file.end(), {'P', 'V', 'R', '!'});
    append32(1);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

// texture-dump as its users run it, in a folder of its own.
class TextureDumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at once out of each other's folders, and
        // removing the folder first clears anything a crashed run left behind.
        folder = ::testing::TempDir() + "texture-dump-test-" + std::to_string(getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string file(const std::string& name) const { return folder + "/" + name; }

    Outcome dump(const std::string& arguments) const {
        // Each path is wrapped in single quotes for the shell, and the program's own report and
        // errors land in out.txt and err.txt, read back below.
        const std::string command = "'" TESSERA_TEXTURE_DUMP_PROGRAM "' " + arguments + " >'" +
                                    file("out.txt") + "' 2>'" + file("err.txt") + "'";
        const int status = std::system(command.c_str());
        // std::system returns a wait status; if the program died from a signal, WEXITSTATUS below
        // means nothing, so the command is shown.
        EXPECT_TRUE(WIFEXITED(status)) << command;
        return {WEXITSTATUS(status), fileContents(file("out.txt")), fileContents(file("err.txt"))};
    }

    Outcome dumpFile(const std::string& name, const Bytes& bytes) const {
        writeFile(file(name), bytes);
        return dump("'" + file(name) + "' '" + file(name + ".png") + "'");
    }

    std::string folder;
};

// ImageMagick's pure white used to come out (248, 255, 248).
TEST_F(TextureDumpTest, WritesTheFirstLevelOfImageMagicksWhiteDxt1FileAsPureWhite) {
    // Needs ImageMagick at /usr/bin/convert; mipmaps=0 leaves a single level, which the expected
    // report states as "levels: 1".
    ASSERT_EQ(std::system(("/usr/bin/convert -size 8x8 xc:white -define dds:compression=dxt1 -define "
                           "dds:mipmaps=0 '" +
                           file("white.dds") + "' >/dev/null 2>&1")
                              .c_str()),
              0);
    std::ifstream made(file("white.dds"), std::ios::binary);
    const Bytes dds((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(dds.empty());
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // The same DDS bare, gzipped and in the engine's container must each decode to the same report
    // and pixels.
    const Case cases[] = {{"plain.dds", dds}, {"gzip.dds", gzip(dds)}, {"container.dds", container(dds)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = dumpFile(c.name, c.bytes);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(std::string(c.name) +
                               ": DDS (S3TC), 8 x 8, RGBA8888, levels: 1; level 0 written to"),
                  std::string::npos)
            << run.out;
        const host::Frame picture = testing_support::readPNG(file(std::string(c.name) + ".png"));
        ASSERT_EQ(picture.width, 8);
        ASSERT_EQ(picture.height, 8);
        // Every byte 255 across 8 x 8 pixels of 4 channels: no channel may fall short of pure
        // white.
        EXPECT_EQ(picture.rgba, std::vector<uint8_t>(8 * 8 * 4, 255));
    }
}

// Narrow channels widen as the GPU widens them.
TEST_F(TextureDumpTest, WritesEveryUncompressedFormatAsRGBA) {
    struct Case {
        const char* name;
        uint32_t pixelType;
        Bytes pixel;
        std::vector<uint8_t> rgba;
    };
    // The 16-bit cases depend on byte order; on a little-endian machine RGB565 {0x1F, 0xF8} is the
    // word 0xF81F, giving red 31, green 0 and blue 31, and 31 widens to 255; RGBA4444 {0x3C, 0xF0}
    // is 0xF03C, whose 3 widens to 0x33 (51) and C to 0xCC (204).
    const Case cases[] = {
        {"RGBA8888", 0x12, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {"BGRA8888", 0x1A, {10, 20, 30, 40}, {30, 20, 10, 40}},
        {"RGB888", 0x15, {10, 20, 30}, {10, 20, 30, 255}},
        {"RGB565", 0x13, {0x1F, 0xF8}, {255, 0, 255, 255}},
        {"RGBA4444", 0x10, {0x3C, 0xF0}, {255, 0, 51, 204}},
        {"RGB5A1", 0x11, {0xC0, 0x07}, {0, 255, 0, 0}},
        {"I8", 0x16, {77}, {77, 77, 77, 255}},
        {"AI88", 0x17, {77, 99}, {77, 77, 77, 99}},
        {"A8", 0x1B, {99}, {0, 0, 0, 99}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome run = dumpFile(std::string(c.name) + ".pvr", pvr2(c.pixelType, 1, 1, c.pixel));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find(std::string("PVR, 1 x 1, ") + c.name), std::string::npos) << run.out;
        EXPECT_EQ(testing_support::readPNG(file(std::string(c.name) + ".pvr.png")).rgba, c.rgba);
    }
}

// libtiff premultiplies; the colours used to be written so, unlike every
// other format's. Written straight, they are ImageMagick's own to within
// what dividing by the alpha again can restore.
TEST_F(TextureDumpTest, WritesTiffsWithAlphaStraightAsImageMagickDecodesThem) {
    // Both TIFF alpha modes must be written straight, whichever way the file stores its colours.
    for (const char* alpha : {"unassociated", "associated"}) {
        SCOPED_TRACE(alpha);
        const std::string tiff = file(std::string(alpha) + ".tif");
        ASSERT_EQ(std::system(
                      ("/usr/bin/convert -size 16x16 gradient:red-blue '(' -size 16x16 gradient:white-black "
                       "')' -alpha off -compose CopyOpacity -composite -depth 8 -define tiff:alpha=" +
                       std::string(alpha) + " '" + tiff + "' && /usr/bin/convert '" + tiff +
                       "' -depth 8 'rgba:" + tiff + ".rgba'")
                          .c_str()),
                  0);
        const std::string decoded = fileContents(tiff + ".rgba");
        // 16 x 16 pixels of 4 bytes, 1024 in all, decoded by ImageMagick as the reference.
        ASSERT_EQ(decoded.size(), 16u * 16 * 4);
        const Outcome run = dump("'" + tiff + "' '" + tiff + ".png'");
        ASSERT_EQ(run.status, 0) << run.err;
        const host::Frame written = testing_support::readPNG(tiff + ".png");
        ASSERT_EQ(written.rgba.size(), decoded.size());
        for (size_t pixel = 0; pixel < decoded.size(); pixel += 4) {
            const int alphaValue = static_cast<unsigned char>(decoded[pixel + 3]);
            EXPECT_EQ(written.rgba[pixel + 3], alphaValue) << "pixel " << pixel / 4;
            // Under zero alpha no colour survives premultiplication, so only the alpha is
            // compared.
            if (alphaValue == 0) {
                continue;
            }
            // Dividing by alpha magnifies the rounding of a premultiplied colour by 255 / alpha,
            // so the allowance widens as alpha falls: alpha 1 gives 1 + 127 = 128, alpha 128 and
            // above give 1.
            const int tolerance = 1 + 255 / (2 * alphaValue);
            for (size_t channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(written.rgba[pixel + channel],
                            static_cast<unsigned char>(decoded[pixel + channel]), tolerance)
                    << "pixel " << pixel / 4 << ", alpha " << alphaValue << ", channel " << channel;
            }
        }
    }
}

TEST_F(TextureDumpTest, SaysWhyAFileIsRefusedAndHowItIsRun) {
    // 16 MiB of zeros in the container: refused from its first bytes.
    Bytes zeros = container(Bytes(16 * 1024 * 1024, 0));
    const Outcome bomb = dumpFile("zeros.tez", zeros);
    EXPECT_EQ(bomb.status, 1);
    EXPECT_EQ(bomb.out, "");
    EXPECT_NE(
        bomb.err.find("tessera: Image::initWithImageData: the compressed container holds no picture in a "
                      "format this engine reads; not inflated further\n"),
        std::string::npos)
        << bomb.err;
    EXPECT_NE(bomb.err.find("texture-dump: " + file("zeros.tez") + " is refused, for the reason above\n"),
              std::string::npos)
        << bomb.err;
    // Refusal must happen without any output file being made.
    EXPECT_FALSE(std::filesystem::exists(file("zeros.tez.png")));

    // A 37 x 23 RGBA PNG's signature and header, then zeros.
    Bytes pngHead = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I',  'H',  'D',  'R', 0,
                     0,    0,   37,  0,   0,    0,    23,   8,    6, 0, 0, 0,  0x8C, 0x2C, 0x86, 0xA5};
    // The 33 header bytes are followed by 16 MiB of zeros, far more than such a picture needs, and
    // gzip shrinks that to a small file.
    pngHead.resize(pngHead.size() + 16 * 1024 * 1024);
    const Outcome header = dumpFile("zeros.png.gz", gzip(pngHead));
    EXPECT_EQ(header.status, 1);
    EXPECT_NE(
        header.err.find("tessera: Image::initWithImageData: the gzip data inflates past the 1055430 bytes "
                        "that a PNG of 37 x 23 pixels can need; not inflated further\n"),
        std::string::npos)
        << header.err;

    const Bytes pvr = pvr2(0x12, 1, 1, {1, 2, 3, 4});
    // The whole file is 56 bytes; its first 48 hold the eleven fields and the tag but not the last
    // header field or the pixels.
    const Outcome cut = dumpFile("cut.pvr", Bytes(pvr.begin(), pvr.begin() + 48));
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("the PVR version 2 file is 48 bytes, shorter than its 52-byte header"),
              std::string::npos)
        << cut.err;

    const Outcome missing = dump("'" + file("missing.png") + "' '" + file("out.png") + "'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "texture-dump: cannot read " + file("missing.png") + ": No such file or directory\n");

    // Zero, one and three arguments all miss the two the tool needs, and each must print the usage
    // line and exit with status 2.
    for (const char* arguments : {"", "one", "one two three"}) {
        const Outcome usage = dump(arguments);
        EXPECT_EQ(usage.status, 2) << arguments;
        EXPECT_EQ(usage.err, "usage: texture-dump FILE OUT.png\n") << arguments;
    }
}

}  // namespace
