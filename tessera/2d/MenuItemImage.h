#pragma once

#include <string>

#include "tessera/2d/MenuItemSprite.h"

namespace tessera {

// A sprite menu item whose images are sprites of picture files. A name that
// is empty, or whose file gives no picture, gives no image.
class MenuItemImage : public MenuItemSprite {
public:
    // No callback.
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback);

    // No images and no callback.
    bool init() override;
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const Callback& callback);

protected:
    MenuItemImage() = default;
};

}  // namespace tessera
