#pragma once

#include <functional>
#include <string>

#include "tessera/2d/Node.h"
#include "tessera/foundation/Rect.h"

namespace tessera {

// A button inside a menu: the menu selects it while a finger is on it and
// activates it when the finger is lifted there. Activation calls the callback
// with the item as the sender.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    std::string description() const override;

    bool initWithCallback(const Callback& callback);

    // Nothing when disabled.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    // A disabled item cannot be hit or activated.
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    // In the parent's space.
    Rect rect() const;

protected:
    MenuItem() = default;

    bool _selected = false;
    bool _enabled = false;
    Callback _callback;
};

}  // namespace tessera
