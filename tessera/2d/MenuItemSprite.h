#pragma once

#include "tessera/2d/MenuItem.h"

namespace tessera {

// A menu item that shows one of three image nodes: the normal one, the
// selected one while a finger is on the item, the disabled one while it is
// disabled. The images are the item's children, anchored at their lower-left
// corner, and must be three distinct nodes.
class MenuItemSprite : public MenuItem {
public:
    // No disabled image.
    static MenuItemSprite* create(Node* normalImage, Node* selectedImage, const Callback& callback);

    bool initWithNormalSprite(Node* normalImage, Node* selectedImage, Node* disabledImage,
                              const Callback& callback);

    // The item takes the normal image's size; without one it has no size and
    // cannot be hit.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    virtual void updateImagesVisibility();

protected:
    MenuItemSprite() = default;

    Node* _normalImage = nullptr;
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;

private:
    // Puts `image` in the place of `*current` under `tag`.
    void replaceImage(Node** current, Node* image, int tag);
};

}  // namespace tessera
