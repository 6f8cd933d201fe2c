#pragma once

#include <string>

// The screens' way to the platform: analytics screen views and events, the
// ad network's events and advertisements, the ad wall, the cross-promotion
// link, sharing, the review prompt and the confirm dialog. Text arguments are
// UTF-8. Each function passes its call on to the installed services (the
// application shell installs the platform's at launch); while none are
// installed the calls go nowhere.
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
    virtual void showIconAd() = 0;
    virtual void hideIconAd() = 0;
    virtual void showPopupAd() = 0;
    virtual void showWallAd() = 0;
    virtual void openCrossPromotion() = 0;
    // Counts one result screen; may show the review prompt.
    virtual void countReviewPrompt() = 0;
    virtual void shareTwitter(const std::string& text, const std::string& url,
                              const std::string& imageName) = 0;
    virtual void shareFacebook(const std::string& text, const std::string& url,
                               const std::string& imageName) = 0;
    virtual void shareLine(const std::string& text, const std::string& url, const std::string& imageName) = 0;
    // A two-button alert whose confirming button opens the share page.
    virtual void showConfirmDialog(const std::string& message, const std::string& url) = 0;
};

// Not owned; null uninstalls. Returns the services installed until then.
Services* setServices(Services* services);

void sendScreenView(const char* screenName);
void sendEvent(const char* category, const char* action, const char* label, int value);
void sendAdEvent(const char* eventId, const char* keys, const char* values);
void showIconAd();
void hideIconAd();
void showPopupAd();
void showWallAd();
void openCrossPromotion();
void countReviewPrompt();
void shareTwitter(const char* text, const char* url, const char* imageName);
void shareFacebook(const char* text, const char* url, const char* imageName);
void shareLine(const char* text, const char* url, const char* imageName);
void showConfirmDialog(const char* message, const char* url);

}  // namespace NativeBridge
