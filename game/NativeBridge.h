#pragma once

#include <string>

// The screens' way to the platform: analytics screen views and events, the
// ad network's events, its popup advertisement, the ad wall and the
// cross-promotion link. Text arguments are UTF-8. Each function passes its
// call on to the installed services; while none are installed the calls go
// nowhere.
namespace NativeBridge {

// What the functions reach on the platform's side.
class Services {
public:
    virtual ~Services() = default;

    virtual void sendScreenView(const std::string& screenName) = 0;
    virtual void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                           int value) = 0;
    // Keys and values are comma-separated lists.
    virtual void sendAdEvent(const std::string& eventId, const std::string& keys,
                             const std::string& values) = 0;
    virtual void showPopupAd() = 0;
    virtual void showWallAd() = 0;
    virtual void openCrossPromotion() = 0;
};

// Not owned; null uninstalls.
void setServices(Services* services);

void sendScreenView(const char* screenName);
void sendEvent(const char* category, const char* action, const char* label, int value);
void sendAdEvent(const char* eventId, const char* keys, const char* values);
void showPopupAd();
void showWallAd();
void openCrossPromotion();

}  // namespace NativeBridge
