/*
 * Builds the buttons shared by the title and result screens and assembles the course-selection
 * page from them. The page holds a back button and one button per course, all in one menu at the
 * page's origin. Each course button is tagged with its course index and gets the caller's callback
 * only when that course is open.
 */
#include "game/Buttons.h"

#include "game/AppDelegate.h"
#include "tessera/2d/Menu.h"
#include "tessera/2d/MenuItemImage.h"
#include "tessera/2d/MenuItemSprite.h"
#include "tessera/2d/Sprite.h"

namespace Buttons {

namespace {

constexpr int kCourses = 3;
// Vertical gap between course buttons: course 0 sits at y 110, course 1 at 0 and course 2 at -110.
constexpr float kCourseSpacing = 110.0f;
const tessera::Vec2 kBackButtonPosition(-310.0f, 190.0f);

}  // namespace

tessera::MenuItemSprite* spriteButton(const std::string& file, const tessera::MenuItem::Callback& action) {
    // Two separate sprites of the same file serve as the normal and the selected image.
    return tessera::MenuItemSprite::create(tessera::Sprite::create(file), tessera::Sprite::create(file),
                                           action);
}

tessera::MenuItemImage* imageButton(const std::string& file, const tessera::MenuItem::Callback& action) {
    return action ? tessera::MenuItemImage::create(file, file, action)
                  : tessera::MenuItemImage::create(file, file);
}

tessera::Menu* menuAtOrigin(tessera::MenuItem* item) {
    tessera::Menu* menu = tessera::Menu::create(item);
    menu->setPosition(0.0f, 0.0f);
    return menu;
}

tessera::Node* createLevelPage(const tessera::MenuItem::Callback& onBack,
                               const tessera::MenuItem::Callback& onCourse) {
    tessera::Node* page = tessera::Node::create();
    if (tessera::Sprite* background = tessera::Sprite::create("bg.png")) {
        page->addChild(background);
    }
    tessera::MenuItemImage* back = imageButton("level_btn_back.png", onBack);
    back->setPosition(kBackButtonPosition);
    tessera::Menu* menu = menuAtOrigin(back);
    for (int course = 0; course < kCourses; ++course) {
        // Course 0 is always open; a locked course gets its _off picture and no callback, so
        // tapping it does nothing.
        const bool open = course == 0 || AppDelegate::isLevelUnlocked(course);
        const std::string picture =
            "level_btn_level_" + std::to_string(course) + (open ? "_on.png" : "_off.png");
        tessera::MenuItemImage* button = open ? imageButton(picture, onCourse) : imageButton(picture);
        button->setPosition(0.0f, kCourseSpacing * (1 - course));
        button->setTag(course);
        menu->addChild(button);
    }
    page->addChild(menu);
    return page;
}

}  // namespace Buttons
