/*
 * Checks the iOS Application against a headless platform on a fake clock, with TestApplication
 * standing in for a game that either launches (a sixtieth-second frame interval and an empty
 * scene) or refuses. run() returns 0 in both cases, so the tests look at the run loop: only a
 * successful launch leaves the display-link driver installed. The language tests set the LANGUAGE
 * environment variable for each case and restore it afterwards. The platform tests choose the
 * device profile before the fixture builds the platform.
 */
#include "tessera/2d/platform/ios/Application.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "PlatformFixture.h"
#include "support/FakeEAGLView.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/2d/platform/ios/TEDirectorCaller.h"

namespace {

using tessera::Application;
using tessera::LanguageType;
using tessera::TEDirectorCaller;

// Launches as the game does (frame interval, first scene), or fails to.
class TestApplication : public Application {
public:
    // launches decides both whether the director gets set up and what
    // applicationDidFinishLaunching reports back to run().
    explicit TestApplication(bool launches) : _launches(launches) {}

    bool applicationDidFinishLaunching() override {
        if (_launches) {
            // Only a launching app touches the director, so a refused launch leaves nothing for a
            // display link to drive.
            tessera::Director* director = tessera::Director::getInstance();
            director->setAnimationInterval(1.0 / 60);
            director->runWithScene(tessera::Scene::create());
        }
        return _launches;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    bool _launches;
};

class ApplicationTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        // The director needs a GL view before run() can start its main loop.
        director->setOpenGLView(
            tessera::GLView::createWithEAGLView(testing_support::FakeEAGLView::create(1136, 640)));
    }
};

TEST_F(ApplicationTest, IsTheInstanceWhileItLives) {
    {
        TestApplication application(true);
        EXPECT_EQ(Application::getInstance(), &application);
    }
    // The constructor registers the instance and the destructor clears it, so it reads null once
    // the scope closes.
    EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(ApplicationTest, ALaunchThatFailsStartsNoDisplayLink) {
    TestApplication application(false);

    // run() returns 0 even when the launch is refused; the failure shows only in the run loop.
    EXPECT_EQ(application.run(), 0);

    EXPECT_EQ(platform->runLoop().displayLinkCount(), 0u);
}

TEST_F(ApplicationTest, ALaunchLeavesOneDisplayLinkAtEveryRefresh) {
    TestApplication application(true);

    EXPECT_EQ(application.run(), 0);

    EXPECT_EQ(platform->runLoop().displayLinkCount(), 1u);
    // 1/60 s at 60 refreshes per second is one refresh per frame.
    EXPECT_EQ(TEDirectorCaller::sharedDirectorCaller()->interval(), 1);
    refreshes(4);
    // Four refreshes give four main-loop steps, but the first step after the start draws nothing,
    // so three frames are counted.
    EXPECT_EQ(director->getTotalFrames(), 3u);
}

TEST_F(ApplicationTest, PassesTheDirectorsFrameIntervalToTheDisplayLink) {
    TestApplication application(true);
    application.run();

    // The change reaches the running driver: 0.25 s times 60 is 15 refreshes per frame, and the
    // driver keeps its single display link rather than adding one.
    director->setAnimationInterval(0.25);

    EXPECT_EQ(TEDirectorCaller::sharedDirectorCaller()->interval(), 15);
    EXPECT_EQ(platform->runLoop().displayLinkCount(), 1u);
}

// One locale case: the LANGUAGE value to set, the code and enum the app should report, and a name
// that becomes the test's suffix.
struct LanguageCase {
    const char* name;
    const char* languages;
    const char* code;
    LanguageType language;
};

class ApplicationLanguageTest : public ::testing::TestWithParam<LanguageCase> {
protected:
    void SetUp() override {
        // Any outer value is kept so TearDown can put it back; the case's value then overwrites
        // it.
        if (const char* saved = getenv("LANGUAGE")) {
            _saved = saved;
        }
        setenv("LANGUAGE", GetParam().languages, 1);
    }
    void TearDown() override {
        // With nothing saved the variable is removed, so no case leaks its language into later
        // tests.
        if (_saved.empty()) {
            unsetenv("LANGUAGE");
        } else {
            setenv("LANGUAGE", _saved.c_str(), 1);
        }
    }

private:
    std::string _saved;
};

TEST_P(ApplicationLanguageTest, IsTheFirstPreferredLanguage) {
    TestApplication application(true);

    // The code is the first two letters of the first preferred language: 'ja_JP:en_US' gives 'ja',
    // 'zh-Hans' gives 'zh' and 'fil' gives 'fi'.
    EXPECT_STREQ(application.getCurrentLanguageCode(), GetParam().code);
    // Languages without an enum value of their own, here Swedish and Filipino, map to ENGLISH.
    EXPECT_EQ(application.getCurrentLanguage(), GetParam().language);
    // EXPECT_EQ on two const char* compares pointers, so repeated calls must return the same
    // buffer.
    EXPECT_EQ(application.getCurrentLanguageCode(), application.getCurrentLanguageCode());
}

INSTANTIATE_TEST_SUITE_P(
    Languages, ApplicationLanguageTest,
    ::testing::Values(LanguageCase{"BrazilianPortuguese", "pt_BR", "pt", LanguageType::PORTUGUESE},
                      LanguageCase{"Swedish", "sv", "sv", LanguageType::ENGLISH},
                      LanguageCase{"JapaneseFirst", "ja_JP:en_US", "ja", LanguageType::JAPANESE},
                      LanguageCase{"SimplifiedChinese", "zh-Hans", "zh", LanguageType::CHINESE},
                      LanguageCase{"Norwegian", "nb_NO", "nb", LanguageType::NORWEGIAN},
                      LanguageCase{"Polish", "pl", "pl", LanguageType::POLISH},
                      LanguageCase{"Filipino", "fil", "fi", LanguageType::ENGLISH}),
    [](const auto& info) { return std::string(info.param.name); });

class ApplicationPlatformTest : public PlatformFixture {};

TEST_F(ApplicationPlatformTest, IsAnIphoneOnEitherPhoneProfile) {
    TestApplication application(true);
    EXPECT_EQ(application.getTargetPlatform(), Application::Platform::OS_IPHONE);
    // Pins the enum's numeric value as well as its name, for code that stores or compares it as an
    // int.
    EXPECT_EQ(static_cast<int>(application.getTargetPlatform()), 4);
}

class ApplicationOnAPadTest : public PlatformFixture {
protected:
    void SetUp() override {
        // This must come before the base SetUp, which reads device to build the platform: a 1024
        // by 768 screen at scale 2 with the pad idiom.
        device = host::DeviceProfile{"pad", {1024.0f, 768.0f}, 2.0f, host::UserInterfaceIdiom::Pad};
        PlatformFixture::SetUp();
    }
};

TEST_F(ApplicationOnAPadTest, IsAnIpad) {
    TestApplication application(true);
    // On the pad idiom the numeric value is 5, one past OS_IPHONE.
    EXPECT_EQ(static_cast<int>(application.getTargetPlatform()), 5);
}

}  // namespace
