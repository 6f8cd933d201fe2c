/*
 * Checks the shared headless GL surface: the kind and size of its context, the OES entry points it
 * resolves, the top-row-first order of readPixels, and writePNG. SetUp takes the surface from
 * sharedGLSurface and sets the viewport to its backing size. paintTopRows paints a known pattern
 * with two clears, the second one clipped by a scissor. Each test then reads back pixels, or a PNG
 * through libpng's simplified API, and checks which rows came out where.
 */
#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/gl/GLSurface.h"
#include "support/gl/GLTestSurface.h"

namespace {

using testing_support::sharedGLSurface;

class HeadlessGLSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = sharedGLSurface();
        ASSERT_NE(surface, nullptr);
        glViewport(0, 0, surface->getBackingWidth(), surface->getBackingHeight());
    }

    // Clears the whole buffer to one colour and the top `rows` rows to another.
    void paintTopRows(int rows, const float bottom[3], const float top[3]) {
        // Turned off first so the full clear is not clipped by a scissor left on by an earlier
        // test on the shared surface.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(bottom[0], bottom[1], bottom[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // GL puts y = 0 at the bottom, so the top rows start at height minus rows. For example, 10
        // rows on a 640-high buffer gives a box from y 630 to 639.
        glScissor(0, surface->getBackingHeight() - rows, surface->getBackingWidth(), rows);
        glClearColor(top[0], top[1], top[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Left off so later draws and clears on the shared surface are not clipped.
        glDisable(GL_SCISSOR_TEST);
    }

    host::GLSurface* surface = nullptr;
};

TEST_F(HeadlessGLSurfaceTest, IsAnES2ContextOfThePhonesScreenSizeWithDepthAndStencil) {
    EXPECT_EQ(host::currentGLSurface(), surface);
    EXPECT_EQ(surface->getBackingWidth(), 1136);
    EXPECT_EQ(surface->getBackingHeight(), 640);

    GLint depthBits = 0;
    GLint stencilBits = 0;
    GLint redBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    glGetIntegerv(GL_RED_BITS, &redBits);
    EXPECT_EQ(depthBits, 24);
    EXPECT_EQ(stencilBits, 8);
    // Either a 5-bit or an 8-bit red channel is accepted; only depth and stencil are required to
    // be exact.
    EXPECT_TRUE(redBits == 5 || redBits == 8) << redBits;

    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    // The first 10 characters are the ES version string prefix "OpenGL ES "; a desktop GL context
    // would fail here.
    EXPECT_EQ(std::strncmp(version, "OpenGL ES ", 10), 0) << version;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(HeadlessGLSurfaceTest, FindsTheOESEntryPoints) {
    for (const char* name : {"glGenVertexArraysOES", "glBindVertexArrayOES", "glDeleteVertexArraysOES",
                             "glMapBufferOES", "glUnmapBufferOES"}) {
        EXPECT_NE(host::glProcAddress(name), nullptr) << name;
    }
}

TEST_F(HeadlessGLSurfaceTest, ReadsPixelsBackTopRowFirst) {
    const float blue[3] = {0.0f, 0.0f, 1.0f};
    const float red[3] = {1.0f, 0.0f, 0.0f};
    paintTopRows(10, blue, red);
    surface->present();

    host::Frame frame = surface->readPixels();
    ASSERT_EQ(frame.width, 1136);
    ASSERT_EQ(frame.height, 640);
    ASSERT_EQ(frame.rgba.size(), 1136u * 640u * 4u);
    // With the top row first, row 0 is inside the 10 red rows, row 10 is the first blue row, and
    // (1135, 639) is the bottom-right corner.
    const uint8_t* top = frame.pixel(5, 0);
    const uint8_t* belowTop = frame.pixel(5, 10);
    const uint8_t* bottom = frame.pixel(1135, 639);
    EXPECT_EQ(std::vector<int>(top, top + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(std::vector<int>(belowTop, belowTop + 3), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(std::vector<int>(bottom, bottom + 3), (std::vector<int>{0, 0, 255}));
}

TEST_F(HeadlessGLSurfaceTest, WritesAFrameAsPNGTopRowFirst) {
    const float black[3] = {0.0f, 0.0f, 0.0f};
    const float green[3] = {0.0f, 1.0f, 0.0f};
    paintTopRows(1, black, green);
    host::Frame frame = surface->readPixels();

    // mkdtemp replaces the trailing XXXXXX and creates the folder, so the PNG has a folder of its
    // own.
    char folder[] = "/tmp/tessera-png-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/frame.png";
    ASSERT_TRUE(host::writePNG(frame, path));

    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, path.c_str()), 0);
    // Asking for RGBA makes PNG_IMAGE_SIZE width × height × 4, the same layout as frame.rgba; the
    // row stride of 0 below means rows are packed tightly.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0);
    std::remove(path.c_str());
    rmdir(folder);

    EXPECT_EQ(image.width, 1136u);
    EXPECT_EQ(image.height, 640u);
    // Byte-for-byte equality shows the file keeps the frame's top-row-first order and RGBA layout.
    EXPECT_EQ(pixels, frame.rgba);
    // Index 1 is the green byte of the top-left pixel, painted green. Index 1136 × 4 + 1 is the
    // same byte one row down, which is still black.
    EXPECT_EQ(pixels[1], 255);
    EXPECT_EQ(pixels[1136 * 4 + 1], 0);
}

TEST_F(HeadlessGLSurfaceTest, RefusesToWriteWhereNoFileCanBe) {
    host::Frame frame = surface->readPixels();
    EXPECT_FALSE(host::writePNG(frame, "/nonexistent-folder/frame.png"));
    // A default Frame is refused as well as a path whose folder does not exist.
    EXPECT_FALSE(host::writePNG(host::Frame(), "/tmp/empty.png"));
}

}  // namespace
