/*
 * Lays out menu items as children and follows a single touch through two states, WAITING and
 * TRACKING_TOUCH. initWithArray registers a swallowing one-by-one listener that calls the virtual
 * touch handlers. A touch that begins on the topmost hit item selects it, moving changes the
 * selection, lifting activates the selected item, and a cancel only unselects it. removeChild,
 * removeAllChildrenWithCleanup and onExit clear _selectedItem, so it never points at a removed
 * child.
 */
#include "tessera/2d/Menu.h"

#include "tessera/2d/MenuItem.h"
#include "tessera/foundation/Director.h"
#include "tessera/foundation/EventDispatcher.h"
#include "tessera/foundation/EventListenerTouchOneByOne.h"
#include "tessera/foundation/Touch.h"

namespace tessera {

namespace {
constexpr float kDefaultPadding = 5.0f;

// Keeps a node alive to the end of a handler that may remove it.
class RetainedFor {
public:
    // Retains when built and releases when destroyed; copying is disabled so each retain gets
    // exactly one release.
    explicit RetainedFor(Ref* object) : _object(object) { _object->retain(); }
    ~RetainedFor() { _object->release(); }
    RetainedFor(const RetainedFor&) = delete;
    RetainedFor& operator=(const RetainedFor&) = delete;

private:
    Ref* _object;
};
}  // namespace

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    std::vector<MenuItem*> list;
    // Items after the first null are dropped: create(a, nullptr, b) gives a menu holding only a.
    for (MenuItem* item : items) {
        if (item == nullptr) {
            break;
        }
        list.push_back(item);
    }
    auto* menu = new Menu();
    return autoreleaseIfInitialised(menu, menu->initWithArray(list));
}

std::string Menu::description() const {
    return "<Menu | Tag = " + std::to_string(_tag) + ">";
}

bool Menu::init() {
    return initWithArray({});
}

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
    if (!Layer::init()) {
        return false;
    }
    _enabled = true;

    const Size winSize = Director::getInstance()->getWinSize();
    // With the anchor ignored, the position sets the lower-left corner. Example: a 480 by 320
    // window puts the origin at (240, 160), so an item at (0, 0) appears at the window's centre.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(winSize);
    setPosition(Vec2(winSize.width * 0.5f, winSize.height * 0.5f));

    // Each item gets its index as Z order: 0, 1, 2 and so on.
    int zOrder = 0;
    for (MenuItem* item : items) {
        addChild(item, zOrder);
        ++zOrder;
    }

    _state = State::WAITING;
    _selectedItem = nullptr;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);

    // The dispatcher holds the listener; it goes away with the menu.
    auto* listener = EventListenerTouchOneByOne::create();
    // Only a touch for which onTouchBegan returns true is claimed and swallowed.
    listener->setSwallowTouches(true);
    // The lambdas call the virtual handlers, so a subclass's overrides receive the touches.
    listener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    listener->onTouchCancelled = [this](Touch* touch, Event* event) { onTouchCancelled(touch, event); };
    _eventDispatcher->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

// Items

void Menu::removeChild(Node* child, bool cleanup) {
    // Later touch events must not call selected or unselected on an item that is no longer a
    // child.
    if (child == _selectedItem) {
        _selectedItem = nullptr;
    }
    Layer::removeChild(child, cleanup);
}

// The selected item goes with the others; a touch still being tracked then
// finds nothing to unselect or activate.
void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _selectedItem = nullptr;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Without this reset, a menu that leaves the scene during a touch would stay TRACKING_TOUCH,
    // and onTouchBegan would refuse every later touch.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem != nullptr) {
            _selectedItem->unselected();
            _selectedItem = nullptr;
        }
        _state = State::WAITING;
    }
    Layer::onExit();
}

void Menu::alignItemsHorizontally() {
    alignItemsHorizontallyWithPadding(kDefaultPadding);
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    if (_children.empty()) {
        return;
    }
    // The width starts at -padding because n items have n - 1 gaps. Example: widths 40 and 60,
    // padding 5: width 105, x starts at -52.5, centres at -32.5 and 22.5, right edge at 52.5.
    float width = -padding;
    for (Node* child : _children) {
        width += child->getContentSize().width * child->getScaleX() + padding;
    }
    float x = -width / 2.0f;
    for (Node* child : _children) {
        const float scaledWidth = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + scaledWidth / 2.0f, 0.0f));
        x += scaledWidth + padding;
    }
}

// Touches

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    (void)event;
    // Returning false leaves the touch unclaimed, so it goes on to listeners behind the menu. This
    // covers a touch already being tracked, a disabled menu, and the menu or any ancestor being
    // hidden.
    if (_state != State::WAITING || !_enabled || !isShownWithAllAncestors()) {
        return false;
    }
    MenuItem* item = getItemForTouch(touch);
    if (item == nullptr) {
        return false;
    }
    _selectedItem = item;
    _state = State::TRACKING_TOUCH;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    (void)event;
    MenuItem* item = getItemForTouch(touch);
    // Sliding off every item sets _selectedItem to null, so lifting the finger there activates
    // nothing.
    if (item == _selectedItem) {
        return;
    }
    if (_selectedItem != nullptr) {
        _selectedItem->unselected();
    }
    _selectedItem = item;
    if (_selectedItem != nullptr) {
        _selectedItem->selected();
    }
}

// The callback may remove the menu, the item or both: they stay alive until
// the handler returns.
void Menu::onTouchEnded(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    RetainedFor menuKept(this);
    if (_selectedItem != nullptr) {
        // The local copy keeps the item reachable even if the callback removes it and removeChild
        // clears _selectedItem.
        MenuItem* item = _selectedItem;
        RetainedFor itemKept(item);
        item->unselected();
        item->activate();
    }
    _state = State::WAITING;
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    (void)touch;
    (void)event;
    RetainedFor menuKept(this);
    // A cancel unselects the item without activating it.
    if (_selectedItem != nullptr) {
        _selectedItem->unselected();
    }
    _state = State::WAITING;
}

bool Menu::isShownWithAllAncestors() const {
    for (const Node* node = this; node != nullptr; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

MenuItem* Menu::getItemForTouch(Touch* touch) {
    const Vec2 location = touch->getLocation();
    // The scan runs from the last child backwards, so a later child wins where items overlap.
    // Children that are not menu items are skipped.
    for (size_t index = _children.size(); index > 0; --index) {
        auto* item = dynamic_cast<MenuItem*>(_children.at(index - 1));
        if (item == nullptr || !item->isVisible() || !item->isEnabled()) {
            continue;
        }
        // The test runs in the item's own space, so it compares against (0, 0, w, h) whatever the
        // item's scale, rotation or anchor.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size& size = item->getContentSize();
        if (Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local)) {
            return item;
        }
    }
    return nullptr;
}

}  // namespace tessera
