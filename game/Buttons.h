#pragma once

#include <string>

#include "tessera/2d/MenuItem.h"

namespace tessera {
class Menu;
class MenuItemImage;
class MenuItemSprite;
class Node;
}  // namespace tessera

// The buttons of the title and result screens.
namespace Buttons {

// Normal and selected images are two sprites of one picture.
tessera::MenuItemSprite* spriteButton(const std::string& file, const tessera::MenuItem::Callback& action);
// Normal and selected images are one picture; no action when none is given.
tessera::MenuItemImage* imageButton(const std::string& file,
                                    const tessera::MenuItem::Callback& action = nullptr);
// A menu of the one item at the parent's origin, so that the item sits at
// its position in the parent.
tessera::Menu* menuAtOrigin(tessera::MenuItem* item);

// The course-selection page of the title and result screens: a back button
// and one button a course, whose tag is the course; a locked course shows
// its "_off" picture and does nothing.
tessera::Node* createLevelPage(const tessera::MenuItem::Callback& onBack,
                               const tessera::MenuItem::Callback& onCourse);

}  // namespace Buttons
