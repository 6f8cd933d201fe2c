#pragma once

#include "host/ui/ViewController.h"

namespace tessera {
class TEEAGLView;
}

// Shows the engine's view full screen, landscape only, with no status bar.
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

private:
    tessera::TEEAGLView* _view = nullptr;
};
