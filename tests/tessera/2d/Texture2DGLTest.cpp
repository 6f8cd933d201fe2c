/*
 * Exercises Texture2D against the live GL context that GLFixture provides, reading GL state back
 * after each upload of raw bytes, decoded PNGs and mipmap chains. The first test checks the unpack
 * alignment, filters, wrap mode and level sizes. The second converts decoded images into the
 * formats asked for, and checks that each refused upload logs a "tessera: " line and leaves the
 * width at zero. The last test draws one quad per format through the director's renderer and
 * samples the read-back frame at each square's centre. The parameter queries read whatever texture
 * is bound, which the tests rely on being the one just initialised.
 */
#include <GLES3/gl31.h>
#include <gtest/gtest.h>
#include <png.h>

#include <deque>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/GLProgram.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/2d/V3F_C4B_T2F_Quad.h"
#include "tessera/foundation/BlendFunc.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/Director.h"

namespace {

using image_fixtures::Bytes;
using PixelFormat = tessera::Texture2D::PixelFormat;
using tessera::Color4B;
using tessera::Configuration;
using tessera::Image;
using tessera::MipmapInfo;
using tessera::Texture2D;
using testing_support::colourNear;
using testing_support::pixelAt;
using testing_support::StdoutCapture;

using ImagePtr = testing_support::RefPtr<Image>;
using TexturePtr = testing_support::RefPtr<Texture2D>;

// Wraps tightly packed RGBA bytes, 8 bits per component, so a 1 x 1 image takes 4 bytes. A failed
// init is only a non-fatal expectation, and the image is still returned, so the caller's later
// checks show the consequence.
ImagePtr rawImage(int width, int height, const Bytes& rgba, bool premultiplied = false) {
    ImagePtr image(new Image());
    EXPECT_TRUE(image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8,
                                       premultiplied));
    return image;
}

// The Image works out the file type from the bytes themselves; failure is recorded the same
// non-fatal way as in rawImage.
ImagePtr decoded(const Bytes& file) {
    ImagePtr image(new Image());
    EXPECT_TRUE(image->initWithImageData(file.data(), static_cast<ssize_t>(file.size())));
    return image;
}

// A PNG of 8-bit samples, top row first.
Bytes png(int width, int height, int colourType, const std::vector<uint16_t>& samples) {
    // Samples are interleaved per pixel as the colour type demands, so an RGB picture of 2 x 1
    // takes 6 values and a grey one takes 2.
    image_fixtures::PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colourType = colourType;
    picture.samples = samples;
    return image_fixtures::encodePNG(picture);
}

// This is global pixel-store state, not a property of any texture, so it shows what the last
// upload left behind.
GLint unpackAlignment() {
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    return alignment;
}

// Reads from the texture bound to GL_TEXTURE_2D, so the result belongs to whichever init ran last.
GLint boundTextureParameter(GLenum parameter) {
    GLint value = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
    return value;
}

GLint boundLevelParameter(int level, GLenum parameter) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, parameter, &value);
    return value;
}

using Texture2DGLTest = testing_support::GLFixture;

// The expected alignment is the largest of 8, 4, 2 and 1 that divides a row's bytes: 21 gives 1, 6
// gives 2, 4 gives 4, 16 gives 8, and the 3 bytes of an I8 row give 1.
TEST_F(Texture2DGLTest, UploadsEachLevelWithTheUnpackAlignmentItsRowsAllow) {
    struct Case {
        const char* name;
        PixelFormat format;
        int width;
        int height;
        int bytesPerPixel;
        GLint alignment;
    };
    const Case cases[] = {
        {"7 RGB888 pixels, 21 bytes a row", PixelFormat::RGB888, 7, 3, 3, 1},
        {"2 RGB888 pixels, 6 bytes a row", PixelFormat::RGB888, 2, 2, 3, 2},
        {"1 RGBA8888 pixel, 4 bytes a row", PixelFormat::RGBA8888, 1, 1, 4, 4},
        {"4 RGBA8888 pixels, 16 bytes a row", PixelFormat::RGBA8888, 4, 2, 4, 8},
        {"8 RGB565 pixels, 16 bytes a row", PixelFormat::RGB565, 8, 1, 2, 8},
        {"3 I8 pixels", PixelFormat::I8, 3, 3, 1, 1},
        {"3 AI88 pixels, 6 bytes a row", PixelFormat::AI88, 3, 1, 2, 2},
    };
    for (const Case& c : cases) {
        // Every case starts from the same alignment, not from whatever the previous case's upload
        // left.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // Exactly width x height x bytes per pixel, the size the level needs; the 0x40 fill is
        // never checked.
        const Bytes pixels(static_cast<size_t>(c.width * c.height * c.bytesPerPixel), 0x40);
        TexturePtr texture(new Texture2D());
        ASSERT_TRUE(texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()), c.format,
                                          c.width, c.height))
            << c.name;
        EXPECT_EQ(unpackAlignment(), c.alignment) << c.name;
        EXPECT_NE(texture->getName(), 0u) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), c.width) << c.name;
        EXPECT_EQ(texture->getPixelsHigh(), c.height) << c.name;
        EXPECT_EQ(texture->getContentSizeInPixels().width, static_cast<float>(c.width)) << c.name;
        EXPECT_EQ(texture->getContentSize().height, static_cast<float>(c.height)) << c.name;
        // The getter reports bits, hence the factor of 8.
        EXPECT_EQ(texture->getBitsPerPixelForFormat(), c.bytesPerPixel * 8) << c.name;
        EXPECT_FALSE(texture->hasMipmaps()) << c.name;
        // Without mipmaps the minifying filter is GL_LINEAR; the mipmapped texture below gets
        // GL_LINEAR_MIPMAP_NEAREST instead.
        EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << c.name;
        EXPECT_EQ(boundTextureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE) << c.name;
        EXPECT_EQ(boundLevelParameter(0, GL_TEXTURE_WIDTH), c.width) << c.name;
    }

    // Two levels of 4 x 2 RGBA: the second is 2 x 1. Further levels of a
    // 1-pixel side stay 1 pixel.
    const Bytes levelBytes(4 * 2 * 4, 0x80);
    // All three levels point at the same 32-byte buffer, and only the byte lengths differ: 4 x 2 x
    // 4 = 32, 2 x 1 x 4 = 8 and 1 x 1 x 4 = 4.
    const MipmapInfo levels[] = {{const_cast<unsigned char*>(levelBytes.data()), 32},
                                 {const_cast<unsigned char*>(levelBytes.data()), 8},
                                 {const_cast<unsigned char*>(levelBytes.data()), 4}};
    TexturePtr mipmapped(new Texture2D());
    ASSERT_TRUE(mipmapped->initWithMipmaps(levels, 3, PixelFormat::RGBA8888, 4, 2));
    // The mipmap path leaves an alignment of 1, not the 8 that the first level's 16-byte rows
    // alone would allow.
    EXPECT_EQ(unpackAlignment(), 1);
    EXPECT_TRUE(mipmapped->hasMipmaps());
    EXPECT_EQ(mipmapped->getPixelsWide(), 4);
    EXPECT_EQ(boundTextureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(boundLevelParameter(1, GL_TEXTURE_WIDTH), 2);
    EXPECT_EQ(boundLevelParameter(1, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(boundLevelParameter(2, GL_TEXTURE_WIDTH), 1);
    EXPECT_EQ(boundLevelParameter(2, GL_TEXTURE_HEIGHT), 1);
    // The default program is the shared position-texture one, compared by pointer with the cache's
    // entry.
    EXPECT_EQ(mipmapped->getShaderProgram(),
              tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTexture"));
    // The expected text carries the GL name, the pixel size and two-decimal coordinates.
    EXPECT_EQ(mipmapped->description(), "<Texture2D | Name = " + std::to_string(mipmapped->getName()) +
                                            " | Dimensions = 4 x 2 | Coordinates = (1.00, 1.00)>");
}

TEST_F(Texture2DGLTest, ConvertsToTheFormatAskedForAndRefusesWhatCannotBeUploaded) {
    // RGB with 6 samples for its 2 pixels, and grey with one sample each.
    const Bytes rgb = png(2, 1, PNG_COLOR_TYPE_RGB, {200, 100, 50, 1, 2, 3});
    const Bytes grey = png(2, 1, PNG_COLOR_TYPE_GRAY, {10, 20});

    struct FormatCase {
        const char* name;
        const Bytes& file;
        PixelFormat defaultFormat;
        PixelFormat requested;
        PixelFormat expected;
    };
    // NONE defers to the default alpha format. Under RGBA4444 an RGB image becomes RGBA4444, while
    // under AUTO it keeps its own RGB888. A grey image asked for as A8 stays I8, but AI88 is
    // honoured.
    const FormatCase formatCases[] = {
        {"RGB888 under the default RGBA4444", rgb, PixelFormat::RGBA4444, PixelFormat::NONE,
         PixelFormat::RGBA4444},
        {"RGB888 under the default AUTO", rgb, PixelFormat::AUTO, PixelFormat::NONE, PixelFormat::RGB888},
        {"RGB888 asked as RGB565", rgb, PixelFormat::RGBA4444, PixelFormat::RGB565, PixelFormat::RGB565},
        {"I8 asked as A8", grey, PixelFormat::AUTO, PixelFormat::A8, PixelFormat::I8},
        {"I8 asked as AI88", grey, PixelFormat::AUTO, PixelFormat::AI88, PixelFormat::AI88},
    };
    for (const FormatCase& c : formatCases) {
        // The default is static and shared by every texture, so it is put back to AUTO after the
        // loop to keep it from reaching later tests.
        Texture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        ImagePtr image = decoded(c.file);
        TexturePtr texture(new Texture2D());
        EXPECT_TRUE(texture->initWithImage(image.get(), c.requested)) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.expected) << c.name;
        // These PNG decodes are never marked premultiplied.
        EXPECT_FALSE(texture->hasPremultipliedAlpha()) << c.name;
    }
    Texture2D::setDefaultAlphaPixelFormat(PixelFormat::AUTO);

    TexturePtr premultiplied(new Texture2D());
    // The flag passed to the raw image travels into the texture.
    ASSERT_TRUE(premultiplied->initWithImage(rawImage(1, 1, {9, 9, 9, 9}, true).get()));
    EXPECT_TRUE(premultiplied->hasPremultipliedAlpha());

    // A second upload replaces the first GL texture.
    const GLuint first = premultiplied->getName();
    ASSERT_TRUE(premultiplied->initWithImage(rawImage(1, 1, {9, 9, 9, 9}).get()));
    EXPECT_NE(premultiplied->getName(), first);
    // The old name must be deleted from GL, not just forgotten.
    EXPECT_FALSE(glIsTexture(first));

    // An error left by earlier GL work does not fail the upload.
    glEnable(0xFFFF);
    TexturePtr afterError(new Texture2D());
    EXPECT_TRUE(afterError->initWithImage(rawImage(1, 1, {1, 2, 3, 4}).get()));

    // 80000 zero bytes, 20000 RGBA pixels, shared by reference with the lambdas below; the vector
    // outlives the loop that calls them.
    const Bytes pixels(20000 * 4, 0);
    struct RefusalCase {
        const char* name;
        std::function<bool(Texture2D*)> init;
        const char* logged;
    };
    // Each case must return false, log its line after the "tessera: " prefix, and leave the
    // texture without a size.
    const RefusalCase refusals[] = {
        {"no image", [](Texture2D* texture) { return texture->initWithImage(nullptr); },
         "Texture2D::initWithImage: no image"},
        {"wider than the GPU takes",
         [](Texture2D* texture) {
             // A limit of 1 makes a 2 x 1 image too wide. gatherGPUInfo runs before returning, so
             // the next case starts from gathered values rather than from the override.
             Configuration::getInstance()->overrideMaxTextureSize(1);
             const bool result = texture->initWithImage(rawImage(2, 1, Bytes(8, 0)).get());
             Configuration::getInstance()->gatherGPUInfo();
             return result;
         },
         "Texture2D::initWithImage: an image of 2 x 1 pixels exceeds the GPU's limit of 1 x 1"},
        {"GL refuses the size",
         [&pixels](Texture2D* texture) {
             // 80000 bytes satisfy the size check, so the refusal comes from GL itself: 0x0501 is
             // GL_INVALID_VALUE, reported for level 0.
             return texture->initWithData(pixels.data(), 20000 * 4, PixelFormat::RGBA8888, 20000, 1);
         },
         "Texture2D::initWithMipmaps: GL error 0x0501 uploading level 0 of 20000 x 1 pixels"},
        {"a level shorter than its pixels",
         [&pixels](Texture2D* texture) {
             // 2 x 2 RGBA needs 16 bytes; 15 is one short, and the refusal names level 0.
             return texture->initWithData(pixels.data(), 15, PixelFormat::RGBA8888, 2, 2);
         },
         "Texture2D::initWithMipmaps: level 0 holds 15 bytes, too few for 2 x 2 pixels"},
        {"no levels",
         [](Texture2D* texture) { return texture->initWithMipmaps(nullptr, 0, PixelFormat::RGBA8888, 1, 1); },
         "Texture2D::initWithMipmaps: no levels to upload"},
        {"a format without a table entry",
         [&pixels](Texture2D* texture) {
             // AUTO has no entry in the format table and is logged by its number, 0.
             return texture->initWithData(pixels.data(), 8, PixelFormat::AUTO, 4, 4);
         },
         "Texture2D::initWithMipmaps: pixel format 0 cannot be a texture"},
        {"a compressed format the GPU lacks, though it takes others",
         [&pixels](Texture2D* texture) {
             // With ETC1 on, the refusal has to come from S3TC itself and not from compressed
             // textures being unsupported as a whole. 32 bytes is four 8-byte DXT1 blocks, enough
             // for 8 x 8.
             Configuration* configuration = Configuration::getInstance();
             configuration->overrideCapability(Configuration::Capability::ETC1, true);
             configuration->overrideCapability(Configuration::Capability::S3TC, false);
             const bool result = texture->initWithData(pixels.data(), 32, PixelFormat::S3TC_DXT1, 8, 8);
             configuration->gatherGPUInfo();
             return result;
         },
         "Texture2D::initWithMipmaps: the GPU takes no textures of compressed pixel format 15"},
    };
    for (const RefusalCase& c : refusals) {
        TexturePtr texture(new Texture2D());
        StdoutCapture capture;
        EXPECT_FALSE(c.init(texture.get())) << c.name;
        // Only what was printed between the capture's construction and finish() is searched.
        const std::string log = capture.finish();
        // A substring search, so other output printed before the line does not fail the case.
        EXPECT_NE(log.find(std::string("tessera: ") + c.logged), std::string::npos)
            << c.name << " logged: " << log;
        // Width 0 shows that a refused init leaves no dimensions behind.
        EXPECT_EQ(texture->getPixelsWide(), 0) << c.name;
    }
}

// A quad from (x, y) to (x + width, y + height) whose top shows the texture's first row, as a sprite's does.
tessera::V3F_C4B_T2F_Quad spriteQuad(float x, float y, float width, float height) {
    // v is 0 on the corners with the larger y, so under a y-up projection the image is not drawn
    // upside down.
    const Color4B white(255, 255, 255, 255);
    tessera::V3F_C4B_T2F_Quad quad;
    quad.tl = {{x, y + height, 0.0f}, white, {0.0f, 0.0f}};
    quad.bl = {{x, y, 0.0f}, white, {0.0f, 1.0f}};
    quad.tr = {{x + width, y + height, 0.0f}, white, {1.0f, 0.0f}};
    quad.br = {{x + width, y, 0.0f}, white, {1.0f, 1.0f}};
    return quad;
}

TEST_F(Texture2DGLTest, DrawsDecodedPixelsInEveryUploadedFormat) {
    // 8 x 8, in 4 x 4 squares: red, green / blue, white at alpha 136.
    std::vector<uint16_t> samples;
    // Square index is (y / 4) x 2 + x / 4: for x = 5, y = 2 it is 1 (green); for x = 2, y = 6 it
    // is 2 (blue).
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int square = (y / 4) * 2 + x / 4;
            const std::vector<uint16_t> colours[] = {
                {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 136}};
            samples.insert(samples.end(), colours[square].begin(), colours[square].end());
        }
    }
    ImagePtr image = decoded(png(8, 8, PNG_COLOR_TYPE_RGB_ALPHA, samples));
    // A PNG with alpha decodes to RGBA8888, the single source that every format case converts
    // from.
    ASSERT_EQ(image->getRenderFormat(), PixelFormat::RGBA8888);

    // Drawn over black with straight alpha: each colour times its alpha;
    // luminance of red 76, of green 150, of blue 29.
    const Color4B red(255, 0, 0, 255);
    const Color4B green(0, 255, 0, 255);
    const Color4B blue(0, 0, 255, 255);
    // White at alpha 136 over black gives 136 per channel. Formats without alpha give full white,
    // and so does RGB5A1, whose single alpha bit keeps 136 opaque.
    const Color4B halfWhite(136, 136, 136, 255);
    const Color4B white(255, 255, 255, 255);
    struct Case {
        PixelFormat format;
        Color4B expected[4];
    };
    const Case cases[] = {
        {PixelFormat::RGBA8888, {red, green, blue, halfWhite}},
        {PixelFormat::RGB888, {red, green, blue, white}},
        {PixelFormat::RGB565, {red, green, blue, white}},
        {PixelFormat::RGBA4444, {red, green, blue, halfWhite}},
        {PixelFormat::RGB5A1, {red, green, blue, white}},
        {PixelFormat::I8,
         {Color4B(76, 76, 76, 255), Color4B(150, 150, 150, 255), Color4B(29, 29, 29, 255), white}},
        {PixelFormat::AI88,
         {Color4B(76, 76, 76, 255), Color4B(150, 150, 150, 255), Color4B(29, 29, 29, 255), halfWhite}},
    };

    // Quads are placed in window pixels, which the sampling points further down depend on.
    director->setProjection(tessera::Director::Projection::_2D);
    tessera::Renderer* renderer = director->getRenderer();
    tessera::GLProgram* program =
        tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP");
    std::vector<TexturePtr> textures;
    // Each command keeps a pointer to its quad, and the renderer keeps pointers to the commands
    // until render(). A deque's push_back never moves existing elements, whereas a vector's could
    // reallocate and leave those pointers dangling.
    std::deque<tessera::V3F_C4B_T2F_Quad> quads;
    std::deque<tessera::QuadCommand> commands;
    tmMat4 identity;
    tmMat4Identity(&identity);
    // Quads are 8 pixels wide and 20 apart, so neighbouring formats never overlap.
    for (size_t index = 0; index < std::size(cases); ++index) {
        textures.emplace_back(new Texture2D());
        ASSERT_TRUE(textures.back()->initWithImage(image.get(), cases[index].format));
        ASSERT_EQ(textures.back()->getPixelFormat(), cases[index].format);
        quads.push_back(spriteQuad(100.0f + 20.0f * index, 100.0f, 8.0f, 8.0f));
        commands.emplace_back();
        // Each command draws one quad with its own texture, blending with straight,
        // non-premultiplied alpha.
        commands.back().init(0.0f, textures.back()->getName(), program,
                             tessera::BlendFunc::ALPHA_NON_PREMULTIPLIED, &quads.back(), 1, identity);
        renderer->addCommand(&commands.back());
    }
    // The expected colours assume an opaque black background under each quad.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // All seven queued commands are drawn in this one render, before the frame is read back.
    renderer->render();
    const host::Frame frame = readFrame();

    for (size_t index = 0; index < std::size(cases); ++index) {
        // Points 2 and 6 pixels in from the left edge fall inside the 4-pixel squares. y = 105
        // lies in the upper half of the quad from 100 to 108, and y = 101 in the lower.
        const int left = 100 + 20 * static_cast<int>(index);
        // Square centres: top left, top right, bottom left, bottom right.
        const int points[4][2] = {{left + 2, 105}, {left + 6, 105}, {left + 2, 101}, {left + 6, 101}};
        for (int square = 0; square < 4; ++square) {
            // A near match rather than exact equality, since formats such as RGB565 and RGBA4444
            // drop low bits.
            EXPECT_TRUE(colourNear(pixelAt(frame, points[square][0], points[square][1]),
                                   cases[index].expected[square]))
                << "format " << static_cast<int>(cases[index].format) << ", square " << square;
        }
    }
}

}  // namespace
