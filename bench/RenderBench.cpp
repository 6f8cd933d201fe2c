// Renders N moving textured quads of one texture at 1136x640 headless and
// prints, for each N, the draw calls of a frame, the engine's own CPU time per
// frame (moving the quads, filling their commands, sorting, batching and
// filling the vertex buffer, without the time spent inside the GL driver) and
// the whole frame's time until the GL work has finished.
//
//   render_bench [--frames N]
//
// Under Mesa's no-op driver (GALLIUM_NOOP=1) nothing is drawn, so an
// instruction count (valgrind --tool=callgrind) measures the engine alone.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "bench/GLDriverTimer.h"
#include "host/app/Platform.h"
#include "host/headless/HeadlessBackend.h"
#include "tessera/2d/GLStateCache.h"
#include "tessera/2d/QuadCommand.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/ShaderCache.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr float kQuadSide = 16.0f;
constexpr int kTextureSide = 16;
constexpr int kWarmUpFrames = 10;
constexpr int kDefaultFrames = 120;

struct MovingQuad {
    tessera::V3F_C4B_T2F_Quad quad;
    tessera::QuadCommand command;
    float x;
    float y;
    float dx;
    float dy;
};

GLuint makeTexture() {
    std::vector<uint8_t> pixels(kTextureSide * kTextureSide * 4);
    for (int index = 0; index < kTextureSide * kTextureSide; ++index) {
        const bool light = ((index / kTextureSide) + index) % 2 == 0;
        pixels[index * 4 + 0] = light ? 255 : 40;
        pixels[index * 4 + 1] = light ? 200 : 40;
        pixels[index * 4 + 2] = 60;
        pixels[index * 4 + 3] = 255;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    tessera::GL::bindTexture2D(texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

std::vector<MovingQuad> makeQuads(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> xs(0.0f, kWidth - kQuadSide);
    std::uniform_real_distribution<float> ys(0.0f, kHeight - kQuadSide);
    std::uniform_real_distribution<float> speeds(-3.0f, 3.0f);
    const tessera::Color4B white(255, 255, 255, 255);
    std::vector<MovingQuad> quads(static_cast<size_t>(count));
    for (MovingQuad& moving : quads) {
        moving.quad.tl = {{0.0f, kQuadSide, 0.0f}, white, {0.0f, 0.0f}};
        moving.quad.bl = {{0.0f, 0.0f, 0.0f}, white, {0.0f, 1.0f}};
        moving.quad.tr = {{kQuadSide, kQuadSide, 0.0f}, white, {1.0f, 0.0f}};
        moving.quad.br = {{kQuadSide, 0.0f, 0.0f}, white, {1.0f, 1.0f}};
        moving.x = xs(random);
        moving.y = ys(random);
        moving.dx = speeds(random);
        moving.dy = speeds(random);
    }
    return quads;
}

// Moves every quad, bouncing off the edges, and queues its command with its
// new model-view transform, as a moving sprite does in its draw.
void queueFrame(std::vector<MovingQuad>& quads, tessera::Renderer* renderer, GLuint texture,
                tessera::GLProgram* program) {
    tmMat4 modelView;
    tmMat4Identity(&modelView);
    for (MovingQuad& moving : quads) {
        moving.x += moving.dx;
        moving.y += moving.dy;
        if (moving.x < 0.0f || moving.x > kWidth - kQuadSide) {
            moving.dx = -moving.dx;
        }
        if (moving.y < 0.0f || moving.y > kHeight - kQuadSide) {
            moving.dy = -moving.dy;
        }
        modelView.mat[12] = moving.x;
        modelView.mat[13] = moving.y;
        moving.command.init(0.0f, texture, program, tessera::BlendFunc::ALPHA_PREMULTIPLIED, &moving.quad, 1,
                            modelView);
        renderer->addCommand(&moving.command);
    }
}

double nanoseconds(Clock::duration duration) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
}

void run(int count, int frames, tessera::TEEAGLView& view, GLuint texture, tessera::GLProgram* program) {
    tessera::Renderer* renderer = tessera::Director::getInstance()->getRenderer();
    std::vector<MovingQuad> quads = makeQuads(count);
    double engineNanoseconds = 0.0;
    double frameNanoseconds = 0.0;
    for (int frame = 0; frame < kWarmUpFrames + frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        bench::resetDriverTime();
        const Clock::time_point start = Clock::now();
        queueFrame(quads, renderer, texture, program);
        renderer->render();
        const Clock::time_point rendered = Clock::now();
        const double driver = static_cast<double>(bench::driverNanoseconds());
        view.swapBuffers();
        glFinish();
        const Clock::time_point finished = Clock::now();
        if (frame >= kWarmUpFrames) {
            engineNanoseconds += nanoseconds(rendered - start) - driver;
            frameNanoseconds += nanoseconds(finished - start);
        }
    }
    const double engine = engineNanoseconds / frames;
    std::printf("N=%6d  draw calls %3d  engine %9.1f us/frame = %6.1f ns/quad  whole frame %8.2f ms\n", count,
                renderer->getDrawnBatches(), engine / 1000.0, engine / count,
                frameNanoseconds / frames / 1e6);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--frames") == 0 && index + 1 < argc) {
            frames = std::atoi(argv[++index]);
        } else {
            std::fprintf(stderr, "usage: %s [--frames N]\n", argv[0]);
            return 2;
        }
    }
    if (frames <= 0) {
        std::fprintf(stderr, "render_bench: --frames needs a positive number\n");
        return 2;
    }

    // The engine's view on a headless platform of the 4-inch phone, as the game draws.
    host::Platform platform(std::make_unique<host::HeadlessBackend>(host::HeadlessBackend::Options{}),
                            host::DeviceProfile::fourInchPhone());
    tessera::TEEAGLView* view = tessera::TEEAGLView::viewWithFrame(
        platform.screenBounds(), tessera::TEEAGLView::kEAGLColorFormatRGB565, GL_DEPTH24_STENCIL8_OES, false,
        false, 0);
    tessera::Director* director = tessera::Director::getInstance();
    director->setOpenGLView(tessera::GLView::createWithEAGLView(view));
    bench::installDriverTimers();
    const GLuint texture = makeTexture();
    tessera::GLProgram* program =
        tessera::ShaderCache::getInstance()->getProgram("ShaderPositionTextureColor_noMVP");

    std::printf("%d frames at %dx%d, %s\n", frames, kWidth, kHeight,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (int count : {1000, 10000, 50000}) {
        run(count, frames, *view, texture, program);
    }
    return 0;
}
