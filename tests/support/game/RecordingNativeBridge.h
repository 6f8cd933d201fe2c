#pragma once

#include <string>
#include <vector>

#include "game/NativeBridge.h"

namespace testing_support {

// Takes the platform bridge's calls while it lives and notes each in `calls`
// ("sendEvent banner platform platform 1", "sendAdEvent banner_platform [] []",
// "showWallAd", "shareLine <text> | <url> | <image>", ...). Its advertisements are shown and gone at once, so
// nothing waits on them.
class RecordingNativeBridge : public NativeBridge::Services {
public:
    RecordingNativeBridge();
    ~RecordingNativeBridge() override;
    RecordingNativeBridge(const RecordingNativeBridge&) = delete;
    RecordingNativeBridge& operator=(const RecordingNativeBridge&) = delete;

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

    // The calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    std::vector<std::string> calls;
};

}  // namespace testing_support
