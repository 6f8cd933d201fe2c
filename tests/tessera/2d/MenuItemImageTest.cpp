/*
 * Tests an image menu item on screen and in its structure. Before each test, the fixture writes a
 * blue normal picture and a yellow pressed picture, both 100 × 50. finger() drives the GL view's
 * touch handlers directly with one touch, and centreAfterAFrame() draws a frame and reads the
 * window's centre pixel. The first test walks through a press, two moves and a release, checking
 * the picture and the click count after each. The second test checks the child sprites and what a
 * missing file gives.
 */
#include "tessera/2d/MenuItemImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpriteFixture.h"
#include "support/StdoutCapture.h"
#include "tessera/2d/LayerColor.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/platform/ios/GLView.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"

namespace {

using tessera::Color4B;
using tessera::Menu;
using tessera::MenuItemImage;
using tessera::Size;
using testing_support::colourNear;
using testing_support::kBlue;
using testing_support::kWhite;
using testing_support::kYellow;
using testing_support::pixelAt;

const Color4B kBarGrey(51, 51, 51, 255);

class MenuItemImageTest : public testing_support::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        writeSolidPNG("btn.png", 100, 50, kBlue);
        writeSolidPNG("btn_on.png", 100, 50, kYellow);
    }

    // A finger at a view point (y downwards) through the GL view.
    void finger(void (tessera::GLView::*phase)(int, const intptr_t[], const float[], const float[]), float x,
                float y) {
        // Sends one touch with id 1, passing x and y by address as one-element arrays.
        const intptr_t id = 1;
        (director->getOpenGLView()->*phase)(1, &id, &x, &y);
    }

    // The centre of the window after one more frame.
    Color4B centreAfterAFrame() { return pixelAt(drawFrame(), 568, 320); }
};

TEST_F(MenuItemImageTest, AScreensButtonShowsItsPressedPictureUnderTheFingerAndCallsBackOnRelease) {
    // Builds a white background at z 0, a 1136 × 100 grey bar along the bottom at z 210, and the
    // menu at z 1. The menu centres its button at (568, 320), so the button covers x 518..618 and
    // (510, 320) is white beside it.
    scene->addChild(tessera::LayerColor::create(Color4B(255, 255, 255, 255)), 0);
    tessera::LayerColor* bar = tessera::LayerColor::create(kBarGrey, 1136.0f, 100.0f);
    scene->addChild(bar, 210);
    int clicks = 0;
    MenuItemImage* button =
        MenuItemImage::create("btn.png", "btn_on.png", [&clicks](tessera::Ref*) { ++clicks; });
    scene->addChild(Menu::create(button, nullptr), 1);

    const host::Frame rest = drawFrame();
    EXPECT_TRUE(colourNear(pixelAt(rest, 568, 320), kBlue));
    EXPECT_TRUE(colourNear(pixelAt(rest, 510, 320), kWhite)) << "left of the button";
    EXPECT_TRUE(colourNear(pixelAt(rest, 50, 50), kBarGrey));

    struct Moment {
        const char* name;
        void (tessera::GLView::*phase)(int, const intptr_t[], const float[], const float[]);
        float x;
        Color4B shown;
        int clicks;
    };
    // The window is 640 high, so view y 320 is the centre row in both systems. The button spans x
    // 518..618: 700 is off it and 600 is on it, so the pressed picture follows the finger and the
    // release at 600 calls back once.
    const std::vector<Moment> moments = {
        {"pressed", &tessera::GLView::handleTouchesBegin, 568.0f, kYellow, 0},
        {"moved off", &tessera::GLView::handleTouchesMove, 700.0f, kBlue, 0},
        {"moved back", &tessera::GLView::handleTouchesMove, 600.0f, kYellow, 0},
        {"released", &tessera::GLView::handleTouchesEnd, 600.0f, kBlue, 1},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.name);
        finger(moment.phase, moment.x, 320.0f);
        EXPECT_TRUE(colourNear(centreAfterAFrame(), moment.shown));
        EXPECT_EQ(clicks, moment.clicks);
    }
}

TEST_F(MenuItemImageTest, OneFileGivesTwoSpritesAndAMissingFileAnItemOfNoSize) {
    // Both states named by one file still get separate sprites, at tags 1 and 2, and the content
    // size comes from the 100 × 50 picture.
    MenuItemImage* same = MenuItemImage::create("btn.png", "btn.png");
    tessera::Node* normal = same->getChildByTag(1);
    tessera::Node* selected = same->getChildByTag(2);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(selected, nullptr);
    EXPECT_NE(normal, selected);
    EXPECT_TRUE(same->getContentSize().equals(Size(100.0f, 50.0f)));
    same->selected();
    EXPECT_FALSE(normal->isVisible());
    EXPECT_TRUE(selected->isVisible());

    // The load of a missing file runs inside a stdout capture; the item still exists but has no
    // sprites and no size.
    testing_support::StdoutCapture capture;
    MenuItemImage* missing = MenuItemImage::create("missing.png", "missing.png");
    capture.finish();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getChildrenCount(), 0u);
    EXPECT_TRUE(missing->getContentSize().equals(Size(0.0f, 0.0f)));

    scene->addChild(Menu::create(missing, nullptr));
    std::vector<std::string> below;
    auto* listener = tessera::EventListenerTouchOneByOne::create();
    // Returns true to claim the touch; there is no ended handler, so a claim shows as a single
    // "began" entry.
    listener->onTouchBegan = [&below](tessera::Touch*, tessera::Event*) {
        below.push_back("began");
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    // Beside the item's position: a rectangle of no size holds only that point.
    finger(&tessera::GLView::handleTouchesBegin, 570.0f, 320.0f);
    finger(&tessera::GLView::handleTouchesEnd, 570.0f, 320.0f);
    EXPECT_EQ(below, std::vector<std::string>({"began"}));
}

}  // namespace
