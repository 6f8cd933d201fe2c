#include "game/NativeBridge.h"

namespace NativeBridge {

namespace {

Services* s_services = nullptr;

}  // namespace

void setServices(Services* services) {
    s_services = services;
}

void sendScreenView(const char* screenName) {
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

}  // namespace NativeBridge
