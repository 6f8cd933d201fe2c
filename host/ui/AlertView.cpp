/*
 * Lists an alert's buttons and passes the alert to the current platform, or logs it when there is
 * none.
 */
#include "host/ui/AlertView.h"

#include "host/app/Platform.h"
#include "host/log/PlatformLog.h"

namespace host {

std::vector<std::string> AlertView::buttonTitles() const {
    std::vector<std::string> titles;
    // With an empty cancel title, the first other button takes index 0.
    if (!cancelButtonTitle.empty()) {
        titles.push_back(cancelButtonTitle);
    }
    titles.insert(titles.end(), otherButtonTitles.begin(), otherButtonTitles.end());
    return titles;
}

void AlertView::show() const {
    Platform* platform = Platform::current();
    if (platform == nullptr) {
        platformLog("no platform to show the alert \"%s\" on", message.c_str());
        return;
    }
    platform->showAlert(*this);
}

}  // namespace host
