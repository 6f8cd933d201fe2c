/*
 * Tests the texture cache on a GL fixture's director, using real PNG files in a fresh temporary
 * folder and images built in memory. SetUp makes the folder, points the file utilities' search
 * paths at it and drops the director's statistics texture, so the texture counts in these tests
 * cover only their own textures. TearDown deletes the folder. The plain tests check keys by name
 * and by full path, refused files with their log lines, removal and the debug dump. The threaded
 * ones queue asynchronous loads and step frames until every callback has been recorded, then check
 * the order, one answer a frame and the hand-over of textures already stored.
 */
#include "tessera/2d/TextureCache.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "support/RefPtr.h"
#include "support/StdoutCapture.h"
#include "support/gl/GLFixture.h"
#include "tessera/2d/Image.h"
#include "tessera/2d/Texture2D.h"
#include "tessera/foundation/Configuration.h"
#include "tessera/foundation/FileUtils.h"

namespace {

using image_fixtures::Bytes;
using tessera::Image;
using tessera::Texture2D;
using tessera::TextureCache;
using testing_support::StdoutCapture;

using ImagePtr = testing_support::RefPtr<Image>;

// Builds a width x height RGBA image with 8 bits a component and every byte equal to value; 2 x 2
// gives a 16-byte buffer. A failed initialisation is recorded as a test failure, but the image is
// still returned.
ImagePtr rawImage(int width, int height, unsigned char value) {
    const Bytes rgba(static_cast<size_t>(width) * height * 4, value);
    ImagePtr image(new Image());
    EXPECT_TRUE(
        image->initWithRawData(rgba.data(), static_cast<ssize_t>(rgba.size()), width, height, 8, false));
    return image;
}

// Image files in a folder of their own, which the file utilities search.
class TextureCacheTest : public testing_support::GLFixture {
protected:
    void SetUp() override {
        GLFixture::SetUp();
        std::string pattern = ::testing::TempDir() + "tessera-textures-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX inside the buffer, so the folder name is read back
        // from pattern; a null result stops the test before the search paths change.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        // This folder is the only search path, so a bare name such as "a.png" resolves to folder +
        // "/a.png".
        tessera::FileUtils::getInstance()->setSearchPaths({folder});
        cache = director->getTextureCache();
        ASSERT_NE(cache, nullptr);
        // The director caches its statistics digits with the GL view; these
        // tests count only their own textures.
        cache->removeTextureForKey("/te_fps_images");
    }

    void TearDown() override {
        GLFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    // A 2 x 2 RGBA picture of one colour; returns its full path.
    std::string writePicture(const std::string& name, uint16_t red) {
        image_fixtures::PngPicture picture;
        picture.width = 2;
        picture.height = 2;
        picture.colourType = PNG_COLOR_TYPE_RGB_ALPHA;
        for (int pixel = 0; pixel < 4; ++pixel) {
            // Each of the 4 pixels adds red, 0, 0, 255, giving 16 samples for the 2 x 2 picture;
            // red is the only thing that differs between pictures.
            picture.samples.insert(picture.samples.end(), {red, 0, 0, 255});
        }
        return writeFile(name, image_fixtures::encodePNG(picture));
    }

    std::string writeFile(const std::string& name, const Bytes& bytes) {
        const std::string path = folder + "/" + name;
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string folder;
    TextureCache* cache = nullptr;
};

// Loading by bare name and by full path must give one shared texture object, which the cache holds
// with a reference count of 1.
TEST_F(TextureCacheTest, SharesOneTexturePerFullPathAndCachesNoFailure) {
    const std::string full = writePicture("a.png", 200);
    Texture2D* texture = cache->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(cache->addImage(full), texture);
    EXPECT_EQ(cache->getTextureForKey("a.png"), texture);
    EXPECT_EQ(cache->getTextureForKey(full), texture);
    EXPECT_EQ(texture->getReferenceCount(), 1u);

    // large.png is a valid picture; it is refused only because the maximum texture size is
    // overridden below.
    writePicture("large.png", 10);
    // Starts like a PNG but stops after 14 bytes, so the failure comes from inside the PNG reader
    // rather than from the file lookup.
    writeFile("corrupt.png", Bytes{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H'});
    struct Case {
        const char* name;
        const char* logged;
    };
    const Case refused[] = {
        {"missing.png", "tessera: TextureCache::addImage: cannot decode"},
        {"corrupt.png", "tessera: Image::initWithPngData: pngReaderCallback failed"},
        {"large.png", "tessera: TextureCache::addImage: cannot make a texture of"},
    };
    // With a limit of 1 texel the 2 x 2 large.png is too big; gatherGPUInfo after the loop
    // restores the limit.
    tessera::Configuration::getInstance()->overrideMaxTextureSize(1);
    for (const Case& c : refused) {
        // A capture for each case, so each log is checked only against its own attempt.
        StdoutCapture capture;
        EXPECT_EQ(cache->addImage(c.name), nullptr) << c.name;
        const std::string log = capture.finish();
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << " logged: " << log;
        // A refused file must leave no entry behind.
        EXPECT_EQ(cache->getTextureForKey(c.name), nullptr) << c.name;
    }
    tessera::Configuration::getInstance()->gatherGPUInfo();
    // Only a.png remains, because the statistics texture was removed in SetUp and none of the
    // three refusals were stored.
    EXPECT_EQ(cache->description(), "<TextureCache | Number of textures = 1>");
}

// Images from memory are stored under the key string exactly as given, with no path resolution.
TEST_F(TextureCacheTest, KeepsImagesMadeInMemoryUnderTheirKeyAsGiven) {
    ImagePtr white = rawImage(2, 2, 0xFF);
    ImagePtr black = rawImage(4, 4, 0x00);
    Texture2D* texture = cache->addImage(white.get(), "/te_2x2_white_image");
    ASSERT_NE(texture, nullptr);
    // A second image under a taken key returns the existing texture; the width staying 2 shows
    // that the 4 x 4 image was not uploaded over it.
    EXPECT_EQ(cache->addImage(black.get(), "/te_2x2_white_image"), texture);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    EXPECT_EQ(cache->getTextureForKey("/te_2x2_white_image"), texture);
    {
        StdoutCapture capture;
        EXPECT_EQ(cache->addImage(nullptr, "nothing"), nullptr);
        EXPECT_NE(capture.finish().find("tessera: TextureCache::addImage: cannot make a texture for the key"),
                  std::string::npos);
    }
    EXPECT_EQ(cache->getTextureForKey("nothing"), nullptr);

    // One 256 x 256 RGBA8888 texture: 32 bits a pixel, 256 KB.
    cache->removeTextureForKey("/te_2x2_white_image");
    // With the white texture removed, big is the only entry: 256 * 256 * 32 / 8 = 262144 bytes,
    // which is 256 KB or 0.25 MB.
    ImagePtr big = rawImage(256, 256, 0x80);
    Texture2D* bigTexture = cache->addImage(big.get(), "big");
    ASSERT_NE(bigTexture, nullptr);
    EXPECT_EQ(cache->getCachedTextureInfo(),
              "\"big\" rc=1 id=" + std::to_string(bigTexture->getName()) +
                  " 256 x 256 @ 32 bpp => 256 KB\n"
                  "TextureCache dumpDebugInfo: 1 textures, for 256 KB (0.25 MB)\n");

    // Removing releases the cache's reference only.
    bigTexture->retain();
    // An unknown key changes nothing. The retain above holds the texture when the cache releases
    // its reference, so the count drops from 2 to 1 instead of the object being freed.
    cache->removeTextureForKey("unknown");
    EXPECT_EQ(cache->getTextureForKey("big"), bigTexture);
    cache->removeTextureForKey("big");
    EXPECT_EQ(cache->getTextureForKey("big"), nullptr);
    EXPECT_EQ(bigTexture->getReferenceCount(), 1u);
    // Balances the retain above.
    bigTexture->release();

    cache->addImage(white.get(), "one");
    cache->addImage(black.get(), "two");
    cache->removeAllTextures();
    EXPECT_EQ(cache->getTextureForKey("one"), nullptr);
    EXPECT_EQ(cache->getCachedTextureInfo(), "TextureCache dumpDebugInfo: 0 textures, for 0 KB (0.00 MB)\n");
}

// The loading thread decodes while the main thread steps frames.
class TextureCacheThreadedTest : public TextureCacheTest {
protected:
    // One recorded callback: the requested path, the texture handed over (null on failure) and the
    // director's frame count when it ran.
    struct Answer {
        std::string path;
        Texture2D* texture;
        unsigned int frame;
    };

    void request(const std::string& path) {
        // path is captured by value because the callback can run after request returns; for a
        // texture already cached, the test expects it to run before request returns.
        cache->addImageAsync(path, [this, path](Texture2D* texture) {
            answers.push_back({path, texture, director->getTotalFrames()});
        });
    }

    // Steps frames until `count` answers came, within a bound generous enough
    // for a machine whose every core is busy.
    void stepUntilAnswered(size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (answers.size() < count && std::chrono::steady_clock::now() < deadline) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Fails if the deadline came first, and also if more answers arrived than expected.
        ASSERT_EQ(answers.size(), count);
    }

    std::vector<Answer> answers;
};

// cached.png is already in the cache, so its answer exists before any frame is stepped.
TEST_F(TextureCacheThreadedTest, AnswersEveryRequestOnceAtMostOneAFrame) {
    writePicture("a.png", 10);
    writePicture("b.png", 20);
    Texture2D* cached = cache->addImage(writePicture("cached.png", 30));
    request("cached.png");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].texture, cached);

    request("a.png");
    request("b.png");
    // A duplicate request still gets its own answer, and it is the same texture as the first.
    request("a.png");
    request("missing.png");
    stepUntilAnswered(5);

    EXPECT_EQ(answers[1].path, "a.png");
    EXPECT_EQ(answers[2].path, "b.png");
    EXPECT_EQ(answers[3].path, "a.png");
    EXPECT_EQ(answers[4].path, "missing.png");
    // Each queued answer must come in a later frame than the one before it; answer 1 is only the
    // baseline for answer 2, and answer 0 came before any step.
    for (size_t index = 2; index < answers.size(); ++index) {
        EXPECT_GT(answers[index].frame, answers[index - 1].frame) << "answer " << index;
    }
    ASSERT_NE(answers[1].texture, nullptr);
    EXPECT_EQ(answers[1].texture, cache->getTextureForKey("a.png"));
    EXPECT_EQ(answers[3].texture, answers[1].texture);
    // The duplicate request did not add a second reference.
    EXPECT_EQ(answers[1].texture->getReferenceCount(), 1u);
    ASSERT_NE(answers[2].texture, nullptr);
    EXPECT_EQ(answers[2].texture->getPixelsWide(), 2);
    EXPECT_EQ(answers[4].texture, nullptr);
}

TEST_F(TextureCacheThreadedTest, HandsOverTheTextureAddImageStoredMeanwhile) {
    writePicture("d.png", 40);
    request("d.png");
    // The synchronous load stores d.png while the asynchronous request is still pending; the
    // answer must be that stored texture, not a second one.
    Texture2D* stored = cache->addImage("d.png");
    ASSERT_NE(stored, nullptr);
    stepUntilAnswered(1);
    EXPECT_EQ(answers[0].texture, stored);
    EXPECT_EQ(cache->getTextureForKey("d.png"), stored);
    EXPECT_EQ(stored->getReferenceCount(), 1u);

    // Requests still queued when the thread is told to quit are decoded first.
    writePicture("e.png", 50);
    request("e.png");
    // The request queued just before this call must still be answered afterwards.
    cache->waitForQuit();
    stepUntilAnswered(2);
    ASSERT_NE(answers[1].texture, nullptr);
    EXPECT_EQ(answers[1].texture, cache->getTextureForKey("e.png"));

    // A request after the quit starts a new thread.
    writePicture("f.png", 60);
    request("f.png");
    stepUntilAnswered(3);
    EXPECT_NE(answers[2].texture, nullptr);
}

}  // namespace
