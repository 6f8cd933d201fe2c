#pragma once

#include <string>

namespace host {

// The ad wall: a page of offers over the application.
class AdWallClient {
public:
    virtual ~AdWallClient() = default;

    // On every activation, with the site's identifier and which of the
    // client's own custom, icon and popup advertisements it may show.
    virtual void activate(const std::string& siteId, bool customAds, bool iconAds, bool popupAds) = 0;
    // On leaving the application: the client may finish its work in the background.
    virtual void startBackgroundTask() = 0;
    virtual void showWall(const std::string& siteId) = 0;
};

}  // namespace host
