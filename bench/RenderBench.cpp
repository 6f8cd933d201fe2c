// Renders N moving sprites of one PNG picture at 1136x640 headless, through
// the scene graph, and prints, for each N, the draw calls of a frame, the
// engine's own CPU time per frame (moving the sprites; visiting the scene:
// their transforms, culling and commands; sorting, batching and filling the
// vertex buffer; without the time spent inside the GL driver) and the whole
// frame's time until the GL work has finished.
//
//   render_bench [--count N] [--frames N]
//
// Under Mesa's no-op driver (GALLIUM_NOOP=1, with GALLIUM_THREAD=0: through
// its threaded wrapper that driver overruns the heap uploading a batch)
// nothing is drawn, so an instruction count (valgrind --tool=callgrind)
// measures the engine alone.
// Under callgrind only the measured frames are instrumented, and their costs
// are dumped once they end (bench/callgrind-render reads the dump); the
// set-up and the warm-up frames run uninstrumented when callgrind starts
// with --instr-atstart=no.

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/GLDriverTimer.h"
#include "host/app/Platform.h"
#include "host/gl/Frame.h"
#include "host/headless/HeadlessBackend.h"
#include "tessera/2d/Renderer.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEEAGLView.h"
#include "tessera/foundation/AutoreleasePool.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/PoolManager.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kPictureSide = 16;
constexpr float kHalfSide = kPictureSide / 2.0f;
constexpr int kWarmUpFrames = 10;
constexpr int kDefaultFrames = 120;

struct MovingSprite {
    tessera::Sprite* sprite;
    float x;
    float y;
    float dx;
    float dy;
};

// A checkered picture in a file of its own; removed when the bench ends.
class PictureFile {
public:
    PictureFile()
        : _path(
              (std::filesystem::temp_directory_path() / ("render_bench_" + std::to_string(getpid()) + ".png"))
                  .string()) {
        host::Frame picture;
        picture.width = kPictureSide;
        picture.height = kPictureSide;
        picture.rgba.resize(kPictureSide * kPictureSide * 4);
        for (int index = 0; index < kPictureSide * kPictureSide; ++index) {
            const bool light = ((index / kPictureSide) + index) % 2 == 0;
            picture.rgba[index * 4 + 0] = light ? 255 : 40;
            picture.rgba[index * 4 + 1] = light ? 200 : 40;
            picture.rgba[index * 4 + 2] = 60;
            picture.rgba[index * 4 + 3] = 255;
        }
        _written = host::writePNG(picture, _path);
    }
    ~PictureFile() { std::remove(_path.c_str()); }
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    bool written() const { return _written; }
    const std::string& path() const { return _path; }

private:
    std::string _path;
    bool _written;
};

// Sprites of the picture at random places in the scene, with random speeds.
std::vector<MovingSprite> makeSprites(int count, const std::string& picture, tessera::Scene* scene) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> xs(kHalfSide, kWidth - kHalfSide);
    std::uniform_real_distribution<float> ys(kHalfSide, kHeight - kHalfSide);
    std::uniform_real_distribution<float> speeds(-3.0f, 3.0f);
    std::vector<MovingSprite> sprites(static_cast<size_t>(count));
    for (MovingSprite& moving : sprites) {
        moving.sprite = tessera::Sprite::create(picture);
        moving.x = xs(random);
        moving.y = ys(random);
        moving.dx = speeds(random);
        moving.dy = speeds(random);
        scene->addChild(moving.sprite);
    }
    return sprites;
}

// Moves every sprite, bouncing off the edges, as the game's move actions do.
// The stages of a frame are kept out of line so that callgrind shows each.
__attribute__((noinline)) void moveSprites(std::vector<MovingSprite>& sprites) {
    for (MovingSprite& moving : sprites) {
        moving.x += moving.dx;
        moving.y += moving.dy;
        if (moving.x < kHalfSide || moving.x > kWidth - kHalfSide) {
            moving.dx = -moving.dx;
        }
        if (moving.y < kHalfSide || moving.y > kHeight - kHalfSide) {
            moving.dy = -moving.dy;
        }
        moving.sprite->setPosition(moving.x, moving.y);
    }
}

__attribute__((noinline)) void visitScene(tessera::Scene* scene) {
    scene->visit();
}

__attribute__((noinline)) void renderFrame(tessera::Renderer* renderer) {
    renderer->render();
}

__attribute__((noinline)) void swapFrame(tessera::TEEAGLView& view) {
    view.swapBuffers();
    glFinish();
}

// Callgrind counts from the first measured frame to the last; a no-op
// outside valgrind.
void startMeasuring() {
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
}

void stopMeasuring(int count, int frames) {
    const std::string name =
        "render_bench count=" + std::to_string(count) + " frames=" + std::to_string(frames);
    CALLGRIND_DUMP_STATS_AT(name.c_str());
    CALLGRIND_STOP_INSTRUMENTATION;
}

double nanoseconds(Clock::duration duration) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count());
}

void run(int count, int frames, tessera::TEEAGLView& view, const std::string& picture) {
    tessera::Renderer* renderer = tessera::Director::getInstance()->getRenderer();
    tessera::Scene* scene = tessera::Scene::create();
    scene->retain();
    std::vector<MovingSprite> sprites = makeSprites(count, picture, scene);
    tessera::PoolManager::getInstance()->getCurrentPool()->clear();

    double engineNanoseconds = 0.0;
    double frameNanoseconds = 0.0;
    for (int frame = 0; frame < kWarmUpFrames + frames; ++frame) {
        if (frame == kWarmUpFrames) {
            startMeasuring();
        }
        glClear(GL_COLOR_BUFFER_BIT);
        glFinish();
        bench::resetDriverTime();
        const Clock::time_point start = Clock::now();
        moveSprites(sprites);
        visitScene(scene);
        renderFrame(renderer);
        const Clock::time_point rendered = Clock::now();
        const double driver = static_cast<double>(bench::driverNanoseconds());
        swapFrame(view);
        const Clock::time_point finished = Clock::now();
        if (frame >= kWarmUpFrames) {
            engineNanoseconds += nanoseconds(rendered - start) - driver;
            frameNanoseconds += nanoseconds(finished - start);
        }
    }
    stopMeasuring(count, frames);
    const double engine = engineNanoseconds / frames;
    std::printf("N=%6d  draw calls %3d  engine %9.1f us/frame = %6.1f ns/sprite  whole frame %8.2f ms\n",
                count, renderer->getDrawnBatches(), engine / 1000.0, engine / count,
                frameNanoseconds / frames / 1e6);
    std::fflush(stdout);
    scene->release();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = kDefaultFrames;
    std::vector<int> counts = {1000, 10000, 50000};
    for (int index = 1; index < argc; ++index) {
        if (std::strcmp(argv[index], "--frames") == 0 && index + 1 < argc) {
            frames = std::atoi(argv[++index]);
        } else if (std::strcmp(argv[index], "--count") == 0 && index + 1 < argc) {
            counts = {std::atoi(argv[++index])};
        } else {
            std::fprintf(stderr, "usage: %s [--count N] [--frames N]\n", argv[0]);
            return 2;
        }
    }
    if (frames <= 0 || counts.front() <= 0) {
        std::fprintf(stderr, "render_bench: --count and --frames need a positive number\n");
        return 2;
    }

    // The engine's view on a headless platform of the 4-inch phone, as the game draws.
    host::Platform platform(std::make_unique<host::HeadlessBackend>(host::HeadlessBackend::Options{}),
                            host::DeviceProfile::fourInchPhone());
    tessera::TEEAGLView* view = tessera::TEEAGLView::viewWithFrame(
        platform.screenBounds(), tessera::TEEAGLView::kEAGLColorFormatRGB565, GL_DEPTH24_STENCIL8_OES, false,
        false, 0);
    const PictureFile picture;
    if (!picture.written()) {
        return 1;
    }
    tessera::Director* director = tessera::Director::getInstance();
    director->setOpenGLView(tessera::GLView::createWithEAGLView(view));
    bench::installDriverTimers();

    std::printf("%d frames at %dx%d, %s\n", frames, kWidth, kHeight,
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    for (int count : counts) {
        run(count, frames, *view, picture.path());
    }
    return 0;
}
