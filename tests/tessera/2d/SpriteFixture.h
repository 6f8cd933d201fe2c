#pragma once

#include <string>
#include <vector>

#include "support/StorageSandbox.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/Scene.h"
#include "tessera/foundation/Color4B.h"

namespace testing_support {

// A running scene under the 2-D projection over a black window, and PNG files
// written into the sandboxed resource folder, where the game's file names are
// looked up.
class SpriteFixture : public GLFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes an opaque RGB PNG from rows of pixels, the top row first.
    static void writePNG(const std::string& name, const std::vector<std::vector<tessera::Color4B>>& rows);
    // Any file, byte for byte.
    static void writeResource(const std::string& name, const std::vector<unsigned char>& bytes);
    // A picture of one colour.
    static void writeSolidPNG(const std::string& name, int width, int height, tessera::Color4B colour);
    // 16 x 16: red top-left, green top-right, blue bottom-left, yellow
    // bottom-right, 8 x 8 each.
    static void writeQuadrantsPNG(const std::string& name);

    // Draws one frame and reads it back.
    host::Frame drawFrame();

    tessera::Scene* scene = nullptr;

private:
    // Reaches the sandbox's set-up and folders from a fixture that is not one.
    class ResourceSandbox : public StorageSandbox {
    public:
        using StorageSandbox::resourceFolder;
        using StorageSandbox::SetUp;
        using StorageSandbox::TearDown;
        void TestBody() override {}
    };

    ResourceSandbox _sandbox;
};

extern const tessera::Color4B kBlack;
extern const tessera::Color4B kRed;
extern const tessera::Color4B kGreen;
extern const tessera::Color4B kBlue;
extern const tessera::Color4B kYellow;
extern const tessera::Color4B kWhite;

}  // namespace testing_support
