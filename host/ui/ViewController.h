#pragma once

#include "host/ui/InterfaceOrientation.h"

namespace host {

class View;

// Owns the view a window shows and decides how the interface may turn.
class ViewController {
public:
    virtual ~ViewController() = default;

    virtual View* view() const = 0;

    virtual InterfaceOrientationMask supportedInterfaceOrientations() const = 0;
    virtual bool shouldAutorotate() const = 0;
    // The question older systems ask instead of the two above.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const = 0;
    virtual bool prefersStatusBarHidden() const = 0;
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation fromOrientation) = 0;

    // The view is laid out under the status bar too.
    void setWantsFullScreenLayout(bool wants) { _wantsFullScreenLayout = wants; }
    bool wantsFullScreenLayout() const { return _wantsFullScreenLayout; }

private:
    bool _wantsFullScreenLayout = false;
};

}  // namespace host
