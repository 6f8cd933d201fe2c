#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "tessera/2d/Layer.h"

namespace tessera {

class MenuItem;

// A layer that owns menu items as its children and follows one touch at a
// time: it selects the item under the finger, follows the finger from item to
// item and activates the item under which the finger is lifted. Its origin is
// at the centre of the window, so item positions are relative to the centre.
// A touch that begins on an item is swallowed; any other touch goes on to the
// listeners behind the menu.
class Menu : public Layer {
public:
    enum class State : int32_t { WAITING = 0, TRACKING_TOUCH = 1 };

    // The items up to the first null. Null when the menu cannot be initialised.
    template <class... Items>
    static Menu* create(Items... items) {
        return createWithItems({static_cast<MenuItem*>(items)...});
    }

    std::string description() const override;
    // No items.
    bool init() override;
    // Each item is added with its index as local Z order.
    bool initWithArray(const std::vector<MenuItem*>& items);

    // With a gap of 5 points.
    void alignItemsHorizontally();
    // A row of the children in list order, centred on the menu's origin.
    void alignItemsHorizontallyWithPadding(float padding);

    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled) { _enabled = enabled; }

protected:
    Menu() = default;

    bool _enabled = false;
    State _state = State::WAITING;
    // One of the children; cleared whenever it stops being one.
    MenuItem* _selectedItem = nullptr;

private:
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);

    // The topmost visible, enabled item under the touch, or null.
    MenuItem* getItemForTouch(Touch* touch);
    bool isShownWithAllAncestors() const;
};

}  // namespace tessera
