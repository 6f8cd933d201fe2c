#pragma once

#include <cstdint>
#include <memory>

#include "host/gl/GLSurface.h"
#include "host/gl/SurfaceRequest.h"

namespace host {

class AlertView;
class Platform;
class RefreshClock;

// What differs between running in a window and running headless: where the
// GL surface comes from, what paces the refreshes, where input comes from and
// who answers alerts. Everything else of the platform is shared.
class Backend {
public:
    virtual ~Backend() = default;

    // "headless" or "window".
    virtual const char* name() const = 0;

    // The context and drawable of a view; null when GL cannot be had.
    virtual std::unique_ptr<GLSurface> createSurface(const SurfaceRequest& request) = 0;

    virtual RefreshClock& refreshClock() = 0;

    // Hands the platform what arrived for this refresh (touches, life-cycle
    // events, text, sensor samples) before the refresh's work runs. Refresh 0
    // is the moment after launch.
    virtual void deliverEvents(int64_t refresh, Platform& platform) = 0;
    // After the refresh's display links ran: a backend may save the frame or
    // end the run here.
    virtual void finishRefresh(int64_t refresh, Platform& platform) = 0;

    // Told that the platform's newest open alert was opened; shows the open
    // alerts, and their answers go to Platform::answerAlert, oldest first,
    // now or later.
    virtual void presentAlert(const AlertView& alert, Platform& platform) = 0;
};

}  // namespace host
