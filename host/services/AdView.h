#pragma once

#include <functional>
#include <string>

namespace host {

// What an advertisement view tells its owner about its loads, on the main
// thread. A view keeps itself alive while it calls them, so a callback may
// let go of it.
struct AdViewCallbacks {
    std::function<void()> received;
    std::function<void(const std::string& error)> failed;
    // The player closed it (the popup dialog only).
    std::function<void()> dismissed;
};

// The ad network's row of advertised application icons over the root view.
class AdIconListView {
public:
    virtual ~AdIconListView() = default;

    // Asks for an advertisement; answered through the callbacks.
    virtual void load() = 0;
    // Fits the view into the root view at the network's position code and adds it there.
    virtual void showInRootView(int positionCode) = 0;
    virtual void removeFromSuperview() = 0;
    virtual void setAlpha(float alpha) = 0;
    virtual void setHidden(bool hidden) = 0;
};

// The ad network's advertisement that pops up over the root view.
class AdPopupDialog {
public:
    virtual ~AdPopupDialog() = default;

    virtual void load() = 0;
    virtual void presentInRootView() = 0;
    virtual void removeFromSuperview() = 0;
};

}  // namespace host
