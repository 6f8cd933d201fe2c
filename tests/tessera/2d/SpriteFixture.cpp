/*
 * Gives sprite tests opaque colour constants, a running scene under the 2-D projection inside a
 * resource sandbox, and helpers that write PNG images into the sandbox's resource folder. SetUp
 * brings up GL, then the sandbox, then runs a scene and steps twice so it has entered. TearDown
 * takes down GL before the sandbox. drawFrame steps the director and reads the result back.
 */
#include "SpriteFixture.h"

#include <png.h>

#include <fstream>

#include "ImageFixtures.h"
#include "tessera/foundation/Director.h"

namespace testing_support {

const tessera::Color4B kBlack(0, 0, 0, 255);
const tessera::Color4B kRed(255, 0, 0, 255);
const tessera::Color4B kGreen(0, 255, 0, 255);
const tessera::Color4B kBlue(0, 0, 255, 255);
const tessera::Color4B kYellow(255, 255, 0, 255);
const tessera::Color4B kWhite(255, 255, 255, 255);

void SpriteFixture::SetUp() {
    // The GL context first: Mesa keeps its shader cache under the cache
    // folder, which the sandbox would move and empty under it.
    GLFixture::SetUp();
    _sandbox.SetUp();
    director->setProjection(tessera::Director::Projection::_2D);
    scene = tessera::Scene::create();
    director->runWithScene(scene);
    step();  // the zero delta after a start
    step();  // the scene enters
}

void SpriteFixture::TearDown() {
    GLFixture::TearDown();
    _sandbox.TearDown();
}

void SpriteFixture::writePNG(const std::string& name,
                             const std::vector<std::vector<tessera::Color4B>>& rows) {
    image_fixtures::PngPicture picture;
    // Rows are given top first and must each be as wide as the first; rows.front() needs at least
    // one row.
    picture.height = static_cast<int>(rows.size());
    picture.width = static_cast<int>(rows.front().size());
    // RGB only: the colours' alpha is dropped, three samples per pixel.
    picture.colourType = PNG_COLOR_TYPE_RGB;
    for (const auto& row : rows) {
        for (const tessera::Color4B& pixel : row) {
            picture.samples.insert(picture.samples.end(), {pixel.r, pixel.g, pixel.b});
        }
    }
    writeResource(name, image_fixtures::encodePNG(picture));
}

void SpriteFixture::writeResource(const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream(ResourceSandbox::resourceFolder() + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void SpriteFixture::writeSolidPNG(const std::string& name, int width, int height, tessera::Color4B colour) {
    writePNG(name, std::vector<std::vector<tessera::Color4B>>(static_cast<size_t>(height),
                                                              std::vector<tessera::Color4B>(width, colour)));
}

void SpriteFixture::writeQuadrantsPNG(const std::string& name) {
    // 16 × 16, split at 8: top-left red, top-right green, bottom-left blue, bottom-right yellow,
    // with rows[0] the top row.
    std::vector<std::vector<tessera::Color4B>> rows(16, std::vector<tessera::Color4B>(16));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const bool top = y < 8;
            const bool left = x < 8;
            rows[y][x] = top ? (left ? kRed : kGreen) : (left ? kBlue : kYellow);
        }
    }
    writePNG(name, rows);
}

host::Frame SpriteFixture::drawFrame() {
    // Draws through the director's frame step, so the scene's contents are what gets rendered.
    step();
    return readFrame();
}

}  // namespace testing_support
