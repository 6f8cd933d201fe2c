#pragma once

#include <memory>

#include "host/services/AdView.h"
#include "host/ui/ViewController.h"

namespace tessera {
class TEEAGLView;
}

// Shows the engine's view full screen, landscape only, with no status bar,
// and holds the ad network's views over it once the game has asked for them.
class RootViewController : public host::ViewController {
public:
    RootViewController() = default;
    ~RootViewController() override;
    RootViewController(const RootViewController&) = delete;
    RootViewController& operator=(const RootViewController&) = delete;

    // Takes a reference to the view.
    void setView(tessera::TEEAGLView* view);
    host::View* view() const override;

    // Landscape right alone.
    host::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    // Either landscape.
    bool shouldAutorotateToInterfaceOrientation(host::InterfaceOrientation orientation) const override;
    bool prefersStatusBarHidden() const override { return true; }
    // Tells the application the engine view's new size.
    void didRotateFromInterfaceOrientation(host::InterfaceOrientation fromOrientation) override;

    // Null until the game first shows it, and again after a failed load.
    const std::shared_ptr<host::AdIconListView>& iconListView() const { return _iconListView; }
    void setIconListView(std::shared_ptr<host::AdIconListView> view) { _iconListView = std::move(view); }
    // Null until the game first shows it, and again after a failed load or a dismissal.
    const std::shared_ptr<host::AdPopupDialog>& popupDialog() const { return _popupDialog; }
    void setPopupDialog(std::shared_ptr<host::AdPopupDialog> dialog) { _popupDialog = std::move(dialog); }

private:
    tessera::TEEAGLView* _view = nullptr;
    std::shared_ptr<host::AdIconListView> _iconListView;
    std::shared_ptr<host::AdPopupDialog> _popupDialog;
};
