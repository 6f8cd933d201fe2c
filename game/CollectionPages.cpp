/*
 * Builds the stage-collection page for one course and the detail dialog for a cleared stage.
 * createPage lays a background, a back/previous/next menu, the course header and one thumbnail per
 * stage on a node centred on its origin, and attaches the caller's PageActions as they stand.
 * Cleared thumbnails carry their stage as their tag, so the detail callback can tell from the
 * sender which stage was tapped and open createDetailDialog for it. The dialog's close button
 * removes the dialog from whatever parent it was added to.
 */
#include "game/CollectionPages.h"

#include <string>

#include "game/AppDelegate.h"
#include "game/Buttons.h"
#include "tessera/2d/DelayTime.h"
#include "tessera/2d/FadeIn.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/MenuItemImage.h"
#include "tessera/2d/Sequence.h"
#include "tessera/2d/Sprite.h"
#include "tessera/foundation/Director.h"

namespace CollectionPages {

namespace {

using Buttons::imageButton;
using Buttons::menuAtOrigin;

const tessera::Vec2 kBackButtonPosition(-290.0f, 190.0f);
const tessera::Vec2 kLeftButtonPosition(-370.0f, 0.0f);
const tessera::Vec2 kRightButtonPosition(370.0f, 0.0f);
const tessera::Vec2 kHeaderPosition(0.0f, 180.0f);
// The upper row of three thumbnails, then the lower row of two.
const tessera::Vec2 kThumbnailPositions[kStagesPerCourse] = {
    {-220.0f, 50.0f}, {0.0f, 50.0f}, {220.0f, 50.0f}, {-116.0f, -120.0f}, {104.0f, -120.0f}};
// Buttons and thumbnails go above the background and header, which are added at the default z.
constexpr int kButtonZ = 1;

constexpr float kDetailRise = 45.0f;
const tessera::Vec2 kCloseButtonPosition(216.0f, -120.0f);
constexpr float kDetailDelaySeconds = 0.1f;
constexpr float kDetailFadeSeconds = 1.0f;

// A cleared stage shows "thum_<stage>.png" and calls detail; stage 1229, for example, gives
// "thum_1229.png". Any other stage shows the blank thumbnail with no action.
tessera::MenuItemImage* thumbnail(int stage, const tessera::MenuItem::Callback& detail) {
    if (AppDelegate::isStageCleared(static_cast<kStage>(stage))) {
        return imageButton("thum_" + std::to_string(stage) + ".png", detail);
    }
    return imageButton("thum_non.png");
}

tessera::MenuItemImage* buttonAt(const char* file, const tessera::Vec2& position,
                                 const tessera::MenuItem::Callback& action) {
    tessera::MenuItemImage* button = imageButton(file, action);
    button->setPosition(position);
    return button;
}

// Fades in a little after the dialog opens.
void fadeIn(tessera::Node* node) {
    node->setOpacity(0);
    node->runAction(tessera::Sequence::create(tessera::DelayTime::create(kDetailDelaySeconds),
                                              tessera::FadeIn::create(kDetailFadeSeconds)));
}

}  // namespace

tessera::Node* createPage(int course, const int stages[kStagesPerCourse], const PageActions& actions) {
    tessera::Node* page = tessera::Node::create();
    if (tessera::Sprite* background = tessera::Sprite::create("bg.png")) {
        page->addChild(background);
    }
    tessera::Menu* buttons =
        tessera::Menu::create(buttonAt("collection_btn_back.png", kBackButtonPosition, actions.back),
                              buttonAt("collection_btn_left.png", kLeftButtonPosition, actions.previous),
                              buttonAt("collection_btn_right.png", kRightButtonPosition, actions.next));
    // Placing the menu at the page's origin makes the button positions relative to the page
    // centre.
    buttons->setPosition(0.0f, 0.0f);
    page->addChild(buttons, kButtonZ);
    if (tessera::Sprite* header =
            tessera::Sprite::create("level_btn_level_" + std::to_string(course) + "_on.png")) {
        header->setPosition(kHeaderPosition);
        page->addChild(header);
    }
    for (int index = 0; index < kStagesPerCourse; ++index) {
        tessera::MenuItemImage* item = thumbnail(stages[index], actions.detail);
        // The tag is the stage value itself, not its index, for the detail callback to read.
        item->setTag(stages[index]);
        item->setPosition(kThumbnailPositions[index]);
        // Each thumbnail gets its own menu at the origin, so the five sit at their
        // kThumbnailPositions entries on the page.
        page->addChild(menuAtOrigin(item), kButtonZ);
    }
    return page;
}

tessera::Node* createDetailDialog(int stage) {
    const tessera::Size winSize = tessera::Director::getInstance()->getWinSize();
    tessera::Node* dialog = tessera::Node::create();
    // Its menu stands at the window's centre, as a new menu does.
    dialog->addChild(tessera::Menu::create(imageButton("common_bg_dlg.png")));
    if (tessera::Sprite* picture = tessera::Sprite::create("thum_detail_" + std::to_string(stage) + ".png")) {
        // The picture sits 45 points above the window centre, clear of the close button below it.
        picture->setPosition(winSize.width / 2, winSize.height / 2 + kDetailRise);
        fadeIn(picture);
        dialog->addChild(picture);
    }
    tessera::Menu* closeMenu = tessera::Menu::create(
        buttonAt("collection_btn_close.png", kCloseButtonPosition, [dialog](tessera::Ref*) {
            AppDelegate::playEffect("click");
            // Removes the children first, then the dialog itself from its parent; nothing in the
            // callback touches the dialog after that.
            dialog->removeAllChildrenWithCleanup(true);
            dialog->removeFromParentAndCleanup(true);
        }));
    fadeIn(closeMenu);
    dialog->addChild(closeMenu);
    return dialog;
}

}  // namespace CollectionPages
