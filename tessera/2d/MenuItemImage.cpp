/*
 * Builds sprite menu items from picture file names. Each name is turned into a Sprite, or into
 * null when the name is empty, and the three nodes go to initWithNormalSprite with the callback.
 * The two-name create passes an empty disabled name, so it makes no disabled image, and init
 * passes empty names for all three.
 */
#include "tessera/2d/MenuItemImage.h"

#include "tessera/2d/Sprite.h"

namespace tessera {

namespace {
// An empty name gives null without loading anything.
Node* spriteOrNothing(const std::string& fileName) {
    return fileName.empty() ? nullptr : Sprite::create(fileName);
}
}  // namespace

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage) {
    return create(normalImage, selectedImage, nullptr);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    auto* item = new MenuItemImage();
    return autoreleaseIfInitialised(item,
                                    item->initWithNormalImage(normalImage, selectedImage, "", callback));
}

bool MenuItemImage::init() {
    return initWithNormalImage("", "", "", nullptr);
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const Callback& callback) {
    return initWithNormalSprite(spriteOrNothing(normalImage), spriteOrNothing(selectedImage),
                                spriteOrNothing(disabledImage), callback);
}

}  // namespace tessera
