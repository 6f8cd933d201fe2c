/*
 * Exercises the chrome every screen shares: the logo, two white overlays, and the bottom bar with
 * its home buttons and banner. It also checks where a banner tap goes through the bridge, the hit
 * mark on a touched character, and screens removed from a running scene. Parts are found by local
 * z-order under the scene's first child, with the bar at 210. Every test starts at the title.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/TitleScene.h"
#include "game/WhiteTransScene.h"
#include "support/TrackedRef.h"
#include "support/game/GameFixture.h"
#include "support/game/SceneQueries.h"
#include "support/game/TestStage.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Scene.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Scheduler.h"

namespace {

using testing_support::TestStage;

// A point inside the 100-high bar at the bottom, where the banner is tapped.
const tessera::Vec2 kBannerPoint(320.0f, 50.0f);

bool sameColour(const tessera::Color3B& one, const tessera::Color3B& other) {
    return one.r == other.r && one.g == other.g && one.b == other.b;
}

class ChromeTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        launchToTitle();
    }

    // Relies on the screen being the running scene's first child.
    tessera::Node* runningScreen() const { return director->getRunningScene()->getChildren().at(0); }

    // The pictures of the bottom bar's buttons.
    std::vector<std::string> barPictures(const std::vector<std::string>& candidates) {
        tessera::Node* bar = testing_support::childWithLocalZ(runningScreen(), 210);
        std::vector<std::string> shown;
        if (bar == nullptr) {
            return shown;
        }
        for (tessera::Sprite* sprite : testing_support::spritesUnder(bar)) {
            for (const std::string& name : candidates) {
                if (testing_support::showsPicture(sprite, name)) {
                    shown.push_back(name);
                }
            }
        }
        return shown;
    }
};

// The logo (z 203) starts fully transparent at (568, 450). The overlays (z 201 and 202) are white,
// transparent and window-sized. The bar is dark grey, 100 high at the origin, and two of its
// sprites show the home button.
TEST_F(ChromeTest, EveryScreenHasTheLogoTheWhiteOverlaysAndTheBarWithTheHomeButton) {
    tessera::Node* screen = runningScreen();
    const tessera::Size window = director->getWinSize();

    auto* logo = dynamic_cast<tessera::Sprite*>(testing_support::childWithLocalZ(screen, 203));
    ASSERT_NE(logo, nullptr);
    EXPECT_TRUE(testing_support::showsPicture(logo, "vorpin.png"));
    EXPECT_TRUE(logo->getPosition().equals(tessera::Vec2(568.0f, 450.0f)));
    EXPECT_EQ(logo->getOpacity(), 0);
    for (int z : {201, 202}) {
        auto* overlay = dynamic_cast<tessera::LayerColor*>(testing_support::childWithLocalZ(screen, z));
        ASSERT_NE(overlay, nullptr) << z;
        EXPECT_EQ(overlay->getContentSize().width, window.width);
        EXPECT_EQ(overlay->getContentSize().height, window.height);
        EXPECT_TRUE(sameColour(overlay->getColor(), tessera::Color3B(255, 255, 255)));
        EXPECT_EQ(overlay->getOpacity(), 0);
    }
    auto* bar = dynamic_cast<tessera::LayerColor*>(testing_support::childWithLocalZ(screen, 210));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(sameColour(bar->getColor(), tessera::Color3B(51, 51, 51)));
    EXPECT_EQ(bar->getContentSize().height, 100.0f);
    EXPECT_TRUE(bar->getPosition().equals(tessera::Vec2(0.0f, 0.0f)));
    EXPECT_EQ(barPictures({"homeBtn.png"}).size(), 2u);
}

// On a stage, both banner sprites show the play picture. A tap sends three bridge calls in order
// and plays a click, and it leaves no hit mark on the stage below.
TEST_F(ChromeTest, AStageCarriesTheCrossPromotionBannerWhichNeverReachesTheStage) {
    director->replaceScene(TestStage::createScene(kStageBus));
    runFrame();
    EXPECT_EQ(barPictures({"common_banner_play.png", "common_banner_0.png", "common_banner_1.png",
                           "common_banner_2.png"}),
              std::vector<std::string>({"common_banner_play.png", "common_banner_play.png"}));

    tap(kBannerPoint);

    EXPECT_EQ(bridge.calls,
              std::vector<std::string>({"sendEvent banner platform platform 1",
                                        "sendAdEvent banner_platform [] []", "openCrossPromotion"}));
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));
    EXPECT_TRUE(testing_support::childSpritesShowing(runningScreen(), "attack.png").empty());
}

// The title shows one of the three numbered banners on both sprites, and a tap on it opens the
// wall ad.
TEST_F(ChromeTest, TheTitleCarriesOneOfTheThreeOfferWallBanners) {
    const std::vector<std::string> banners = barPictures(
        {"common_banner_play.png", "common_banner_0.png", "common_banner_1.png", "common_banner_2.png"});
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_EQ(banners[0], banners[1]);
    EXPECT_NE(banners[0], "common_banner_play.png");

    tap(kBannerPoint);

    EXPECT_EQ(bridge.calls, std::vector<std::string>({"sendEvent banner gamefeat gamefeat 1",
                                                      "sendAdEvent banner_gamefeat [] []", "showWallAd"}));
    EXPECT_EQ(audio.callsStartingWith("playEffect"), std::vector<std::string>({"playEffect click.aif"}));
}

// A tap on the card itself would set the time scale to 3; staying at 1 shows the bar took the
// touch.
TEST_F(ChromeTest, TheBarsButtonsTakeTheirTouchesFromTheCard) {
    startCourse(0);
    runFrame();

    tap(kBannerPoint);

    EXPECT_EQ(director->getScheduler()->getTimeScale(), 1.0f);
}

// The tap lands 10 right of and 20 below a bystander. One mark appears at exactly the tap point,
// at z 0, and is gone within 13 frames, about 12 frames or a fifth of a second.
TEST_F(ChromeTest, AHitMarkShowsWhereACharacterIsTouchedForAFifthOfASecond) {
    director->replaceScene(TestStage::createScene(kStageBus));
    runFrame();
    TestStage* stage = TestStage::running();
    const tessera::Vec2 point = stage->bystanderPoint(3) + tessera::Vec2(10.0f, -20.0f);

    tap(point);

    std::vector<tessera::Sprite*> marks = testing_support::childSpritesShowing(stage, "attack.png");
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_TRUE(marks[0]->getPosition().equals(point));
    EXPECT_EQ(marks[0]->getLocalZOrder(), 0);
    runFrames(10);
    EXPECT_EQ(testing_support::childSpritesShowing(stage, "attack.png").size(), 1u);
    runFrames(3);
    EXPECT_TRUE(testing_support::childSpritesShowing(stage, "attack.png").empty());
}

// Every screen removes itself from its scene in its exit handler; removed
// from a running scene from outside, it must leave once and go, whichever way
// it is removed.
TEST_F(ChromeTest, AScreenRemovedFromItsRunningSceneLeavesOnceAndGoes) {
    struct Case {
        const char* what;
        std::function<tessera::Scene*()> makeScene;
        std::function<void(tessera::Scene*)> remove;
    };
    const Case cases[] = {
        {"the title removed from its scene", [] { return TitleScene::createScene(); },
         [](tessera::Scene* scene) { scene->getChildren().at(0)->removeFromParent(); }},
        {"a card's scene emptied", [] { return WhiteTransScene::createScene(kStageBus); },
         [](tessera::Scene* scene) { scene->removeAllChildren(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director->replaceScene(c.makeScene());
        runFrames(2);
        tessera::Scene* scene = director->getRunningScene();
        ASSERT_EQ(scene->getChildrenCount(), 1u);
        bool screenGone = false;
        // The watch becomes the screen's user object and drops its own reference, so screenGone
        // shows whether the screen was freed along with it.
        auto* watch = new testing_support::TrackedRef(&screenGone);
        scene->getChildren().at(0)->setUserObject(watch);
        watch->release();

        c.remove(scene);
        EXPECT_TRUE(screenGone);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
        // Two more frames run with the emptied scene still current, so the removal causes no scene
        // change.
        runFrames(2);
        EXPECT_EQ(director->getRunningScene(), scene);
    }
}

}  // namespace
