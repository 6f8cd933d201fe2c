#pragma once

#include <string>
#include <vector>

#include "game/NativeBridge.h"

namespace testing_support {

// Once interposed, takes the platform bridge's calls, notes each in `calls`
// ("sendEvent banner platform platform 1", "sendAdEvent banner_platform [] []",
// "showWallAd", "shareLine <text> | <url> | <image>", ...) and passes it on
// to the bridge that was installed before it.
class RecordingNativeBridge : public NativeBridge::Services {
public:
    RecordingNativeBridge() = default;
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

    // Installs itself in front of the installed bridge.
    void interpose();

    // The calls whose text starts with the prefix.
    std::vector<std::string> callsStartingWith(const std::string& prefix) const;

    std::vector<std::string> calls;

private:
    template <typename... Parameters, typename... Arguments>
    void passOn(void (NativeBridge::Services::*call)(Parameters...), const Arguments&... arguments) {
        if (_next != nullptr) {
            (_next->*call)(arguments...);
        }
    }

    NativeBridge::Services* _next = nullptr;
};

}  // namespace testing_support
