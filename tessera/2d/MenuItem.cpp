/*
 * Holds the selected and enabled flags and the callback of one menu button. The owning menu drives
 * selected, unselected and activate, and subclasses override them to change how the item looks.
 */
#include "tessera/2d/MenuItem.h"

namespace tessera {

std::string MenuItem::description() const {
    return "<MenuItem | tag = " + std::to_string(_tag) + ">";
}

bool MenuItem::initWithCallback(const Callback& callback) {
    // A centred anchor makes the item's position its centre.
    setAnchorPoint(Vec2(0.5f, 0.5f));
    _callback = callback;
    _selected = false;
    _enabled = true;
    return true;
}

void MenuItem::activate() {
    // Calling an empty std::function throws, so an item without a callback does nothing.
    if (_enabled && _callback) {
        _callback(this);
    }
}

void MenuItem::selected() {
    _selected = true;
}

void MenuItem::unselected() {
    _selected = false;
}

void MenuItem::setEnabled(bool enabled) {
    _enabled = enabled;
}

// Example: position (100, 50), size 40 by 20, anchor (0.5, 0.5) gives the rect (80, 40, 40, 20).
Rect MenuItem::rect() const {
    return Rect(_position.x - _contentSize.width * _anchorPoint.x,
                _position.y - _contentSize.height * _anchorPoint.y, _contentSize.width, _contentSize.height);
}

}  // namespace tessera
