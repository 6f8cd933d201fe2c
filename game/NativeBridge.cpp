/*
 * Forwards each bridge call to one process-wide Services object if one is installed, turning the
 * C-string arguments into the interface's std::string parameters. With none installed, each call
 * returns without effect.
 */
#include "game/NativeBridge.h"

namespace NativeBridge {

namespace {

// Not owned; whoever installs it keeps it alive for as long as it stays installed.
Services* s_services = nullptr;

}  // namespace

Services* setServices(Services* services) {
    // Hands back the old pointer so a caller can restore it later, for example a test that swaps
    // in a fake and then puts the platform's back.
    Services* previous = s_services;
    s_services = services;
    return previous;
}

void sendScreenView(const char* screenName) {
    // Each forwarder reads s_services at call time, so services installed later take effect on the
    // next call.
    if (s_services != nullptr) {
        s_services->sendScreenView(screenName);
    }
}

void sendEvent(const char* category, const char* action, const char* label, int value) {
    if (s_services != nullptr) {
        s_services->sendEvent(category, action, label, value);
    }
}

void sendAdEvent(const char* eventId, const char* keys, const char* values) {
    if (s_services != nullptr) {
        s_services->sendAdEvent(eventId, keys, values);
    }
}

void showIconAd() {
    if (s_services != nullptr) {
        s_services->showIconAd();
    }
}

void hideIconAd() {
    if (s_services != nullptr) {
        s_services->hideIconAd();
    }
}

void showPopupAd() {
    if (s_services != nullptr) {
        s_services->showPopupAd();
    }
}

void showWallAd() {
    if (s_services != nullptr) {
        s_services->showWallAd();
    }
}

void openCrossPromotion() {
    if (s_services != nullptr) {
        s_services->openCrossPromotion();
    }
}

void countReviewPrompt() {
    if (s_services != nullptr) {
        s_services->countReviewPrompt();
    }
}

void shareTwitter(const char* text, const char* url, const char* imageName) {
    if (s_services != nullptr) {
        s_services->shareTwitter(text, url, imageName);
    }
}

void shareFacebook(const char* text, const char* url, const char* imageName) {
    if (s_services != nullptr) {
        s_services->shareFacebook(text, url, imageName);
    }
}

void shareLine(const char* text, const char* url, const char* imageName) {
    if (s_services != nullptr) {
        s_services->shareLine(text, url, imageName);
    }
}

void showConfirmDialog(const char* message, const char* url) {
    if (s_services != nullptr) {
        s_services->showConfirmDialog(message, url);
    }
}

}  // namespace NativeBridge
