#include "tessera/audio/ios/SimpleAudioEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "tessera/foundation/FileUtils.h"

namespace {

using TesseraAudio::SimpleAudioEngine;
using testing_support::StdoutCapture;

class SimpleAudioEngineTest : public testing_support::StorageSandbox {
protected:
    void SetUp() override {
        StorageSandbox::SetUp();
        tessera::FileUtils::destroyInstance();
        writeFile(resourceFolder() + "/town.mp3", "music");
        writeFile(resourceFolder() + "/b.aif", "effect");
    }

    void TearDown() override {
        tessera::FileUtils::destroyInstance();
        StorageSandbox::TearDown();
    }

    SimpleAudioEngine* engine = SimpleAudioEngine::getInstance();
};

// The silent engine plays nothing, but a sound the resources lack is reported
// as any missing resource is, so that a run asking for one shows it.
TEST_F(SimpleAudioEngineTest, ASoundTheResourcesLackIsReportedAndOneTheyHoldIsNot) {
    struct Case {
        const char* name;
        std::function<void(const char*)> use;
        const char* present;
    };
    const Case cases[] = {
        {"play music", [this](const char* file) { engine->playBackgroundMusic(file, true); }, "town.mp3"},
        {"preload music", [this](const char* file) { engine->preloadBackgroundMusic(file); }, "town.mp3"},
        {"play effect",
         [this](const char* file) {
             EXPECT_EQ(engine->playEffect(file, false, 1.0f, 0.0f, 1.0f), SimpleAudioEngine::kEffectNotPlayed);
         },
         "b.aif"},
        {"preload effect", [this](const char* file) { engine->preloadEffect(file); }, "b.aif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StdoutCapture capture;
            c.use(c.present);
            EXPECT_EQ(capture.finish(), "");
        }
        {
            StdoutCapture capture;
            c.use("gone.aif");
            EXPECT_EQ(capture.finish(),
                      "tessera: SimpleAudioEngine: cannot load \"gone.aif\": no such file among the resources\n");
        }
    }
}

}  // namespace
