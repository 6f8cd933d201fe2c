/*
 * Gives each GL test the engine's real view over the shared headless surface, and helpers to make
 * textures and read pixels back. SetUp runs the engine fixture and stops if there is no GL
 * surface. It then builds a test platform that borrows the shared surface and installs a GLView
 * over it in the director. TearDown deletes the fixture's textures, runs the engine teardown, and
 * only then drops the platform. readFrame reads the surface and may also save a PNG, while pixelAt
 * and colourNear read and compare single pixels.
 */
#include "support/gl/GLFixture.h"

#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <string>

#include "support/gl/GLTestSurface.h"
#include "support/host/TestPlatform.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Size.h"

namespace testing_support {

namespace {

// Builds "<folder>/<suite>.<test>.<index>.png". Slashes in parameterised names become underscores
// so they don't make subfolders: suite "Draw/P", test "lines/0", index 2 gives
// "Draw_P.lines_0.2.png".
std::string framePath(const char* folder, int index) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& character : name) {
        if (character == '/') {
            character = '_';
        }
    }
    return std::string(folder) + "/" + name + "." + std::to_string(index) + ".png";
}

}  // namespace

void GLFixture::SetUp() {
    EngineFixture::SetUp();
    // A failed ASSERT returns from SetUp, so no platform or view is made and gtest skips the test
    // body.
    ASSERT_NE(sharedGLSurface(), nullptr) << "no headless GL context";
    // With Shared, every surface the platform asks for is borrowed from the one headless surface.
    _platform = makeTestPlatform(clock, TestSurfaces::Shared);
    auto* view = tessera::TEEAGLView::viewWithFrame(_platform->screenBounds(),
                                                    tessera::TEEAGLView::kEAGLColorFormatRGB565,
                                                    GL_DEPTH24_STENCIL8_OES, false, false, 0);
    director->setOpenGLView(tessera::GLView::createWithEAGLView(view));
}

void GLFixture::TearDown() {
    // Textures are deleted through the engine's GL helper before EngineFixture::TearDown runs.
    for (GLuint texture : _textures) {
        tessera::GL::deleteTexture(texture);
    }
    EngineFixture::TearDown();
    // The platform is dropped last, after the engine teardown.
    _platform.reset();
}

host::Frame GLFixture::readFrame() {
    host::Frame frame = sharedGLSurface()->readPixels();
    if (const char* folder = std::getenv("TESSERA_TEST_FRAMES")) {
        host::writePNG(frame, framePath(folder, _framesRead));
    }
    // The index counts every read, whether saved or not, so file numbers follow read order. gtest
    // makes a new fixture for each test, so it restarts at 0.
    ++_framesRead;
    return frame;
}

GLuint GLFixture::makeTexture(int width, int height, const std::vector<tessera::Color4B>& pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    tessera::GL::bindTexture2D(texture);
    // The unpack alignment of 1 stays set in the context for later uploads too.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Recorded so TearDown deletes the texture.
    _textures.push_back(texture);
    return texture;
}

GLuint GLFixture::makeSolidTexture(tessera::Color4B colour) {
    // With nearest sampling and clamping, every sample of this one-pixel texture gives `colour`.
    return makeTexture(1, 1, {colour});
}

tessera::Color4B pixelAt(const host::Frame& frame, int x, int y) {
    // Frame rows are counted from the top, so y is flipped: with height 640, y = 0 reads row 639.
    const uint8_t* pixel = frame.pixel(x, frame.height - 1 - y);
    return tessera::Color4B(pixel[0], pixel[1], pixel[2], pixel[3]);
}

::testing::AssertionResult colourNear(const tessera::Color4B& actual, const tessera::Color4B& expected,
                                      int tolerance) {
    // Alpha is not compared. With tolerance 8, an actual red of 247 against 255 passes, while 246
    // fails.
    const bool near = std::abs(actual.r - expected.r) <= tolerance &&
                      std::abs(actual.g - expected.g) <= tolerance &&
                      std::abs(actual.b - expected.b) <= tolerance;
    if (near) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "colour (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b)
           << ") is not within " << tolerance << " of (" << int(expected.r) << ", " << int(expected.g) << ", "
           << int(expected.b) << ")";
}

}  // namespace testing_support
