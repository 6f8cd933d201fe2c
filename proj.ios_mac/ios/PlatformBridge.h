#pragma once

#include <string>

#include "game/NativeBridge.h"

class AppController;

// The game's way to the platform on this platform's facilities: sharing as
// web addresses and LINE's address, the review prompt and the confirm dialog
// as alerts, the cross-promotion link, the analytics client, the ad network's
// events and advertisement views, and the ad wall. It reaches the root view
// controller through the application controller, as the phone's bridge
// reaches it through the application's delegate.
class PlatformBridge : public NativeBridge::Services {
public:
    explicit PlatformBridge(AppController& controller) : _controller(controller) {}

    void sendScreenView(const std::string& screenName) override;
    void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                   int value) override;
    void sendAdEvent(const std::string& eventId, const std::string& keys, const std::string& values) override;
    void showIconAd() override;
    void hideIconAd() override;
    void showPopupAd() override;
    void showWallAd() override;
    void openCrossPromotion() override;
    void countReviewPrompt() override;
    void shareTwitter(const std::string& text, const std::string& url, const std::string& imageName) override;
    void shareFacebook(const std::string& text, const std::string& url,
                       const std::string& imageName) override;
    void shareLine(const std::string& text, const std::string& url, const std::string& imageName) override;
    void showConfirmDialog(const std::string& message, const std::string& url) override;

    // The key under which the review prompt's countdown is kept.
    static constexpr const char* kReviewCountKey = "review_count";
    // Choosing to write a review puts the prompt this many result screens away.
    static constexpr int kReviewWritten = 2000;

private:
    AppController& _controller;
};
