#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "host/app/Platform.h"
#include "host/gl/Frame.h"
#include "support/EngineFixture.h"
#include "tessera/foundation/Color4B.h"

namespace testing_support {

// A fresh director on a fake clock whose GL side is set up as the shell sets
// it up, on a headless platform: the engine's view over the shared headless
// surface, window size 1136x640, GPU information gathered, GL defaults set,
// the renderer's buffers made. Set TESSERA_TEST_FRAMES to a
// folder to get every frame a test reads back as a PNG there.
class GLFixture : public EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The colour buffer now, after the GL commands so far have finished.
    host::Frame readFrame();

    // A texture of the given RGBA pixels (bottom row first, as GL takes
    // them), sampled nearest and clamped; deleted when the test ends.
    GLuint makeTexture(int width, int height, const std::vector<tessera::Color4B>& pixels);
    GLuint makeSolidTexture(tessera::Color4B colour);

private:
    std::unique_ptr<host::Platform> _platform;
    std::vector<GLuint> _textures;
    int _framesRead = 0;
};

// The pixel at (x, y) counted from the bottom-left corner, as the engine's
// 2-D coordinates count.
tessera::Color4B pixelAt(const host::Frame& frame, int x, int y);

// Within `tolerance` on each of red, green and blue (the test surface may
// keep 5 or 6 bits a channel).
::testing::AssertionResult colourNear(const tessera::Color4B& actual, const tessera::Color4B& expected,
                                      int tolerance = 8);

}  // namespace testing_support
