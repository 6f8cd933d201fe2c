/*
 * Keeps up to three image nodes as children of a menu item and switches which one is visible.
 * Setters swap a child under a fixed tag, and setNormalImage also sets the item's size.
 * updateImagesVisibility shows the normal or the disabled image, while selected and unselected
 * switch between the normal and selected images.
 */
#include "tessera/2d/MenuItemSprite.h"

namespace tessera {

namespace {
// Tags that tell the three image children apart.
constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;
constexpr int kImageZOrder = 0;

void setVisibleIfPresent(Node* image, bool visible) {
    if (image != nullptr) {
        image->setVisible(visible);
    }
}
}  // namespace

MenuItemSprite* MenuItemSprite::create(Node* normalImage, Node* selectedImage, const Callback& callback) {
    auto* item = new MenuItemSprite();
    return autoreleaseIfInitialised(
        item, item->initWithNormalSprite(normalImage, selectedImage, nullptr, callback));
}

bool MenuItemSprite::initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                                          const Callback& callback) {
    // This runs first because it sets _enabled to true, which the visibility update in each setter
    // reads.
    initWithCallback(callback);
    setNormalImage(normalImage);
    setSelectedImage(selectedImage);
    setDisabledImage(disabledImage);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node** current, Node* image, int tag) {
    // The new image is added before the old one is removed with cleanup, and the setters return
    // early when the image is unchanged.
    if (image != nullptr) {
        addChild(image, kImageZOrder, tag);
        image->setAnchorPoint(Vec2(0.0f, 0.0f));
    }
    if (*current != nullptr) {
        removeChild(*current, true);
    }
    *current = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == _normalImage) {
        return;
    }
    replaceImage(&_normalImage, image, kNormalTag);
    // Without a normal image the size is zero, so a touch never hits the item.
    setContentSize(image != nullptr ? image->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (image == _selectedImage) {
        return;
    }
    replaceImage(&_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image == _disabledImage) {
        return;
    }
    replaceImage(&_disabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    // Without a normal image, selection changes only the flag.
    if (_normalImage == nullptr) {
        return;
    }
    setVisibleIfPresent(_disabledImage, false);
    // Without a selected image, the normal image stays shown while selected.
    if (_selectedImage != nullptr) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (_normalImage == nullptr) {
        return;
    }
    _normalImage->setVisible(true);
    setVisibleIfPresent(_selectedImage, false);
    setVisibleIfPresent(_disabledImage, false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == _enabled) {
        return;
    }
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // A disabled item with no disabled image still shows its normal image.
    const bool showDisabled = !_enabled && _disabledImage != nullptr;
    setVisibleIfPresent(_normalImage, !showDisabled);
    setVisibleIfPresent(_selectedImage, false);
    setVisibleIfPresent(_disabledImage, showDisabled);
}

}  // namespace tessera
