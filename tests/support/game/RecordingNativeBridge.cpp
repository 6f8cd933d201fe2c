#include "support/game/RecordingNativeBridge.h"

namespace testing_support {

RecordingNativeBridge::RecordingNativeBridge() {
    NativeBridge::setServices(this);
}

RecordingNativeBridge::~RecordingNativeBridge() {
    NativeBridge::setServices(nullptr);
}

void RecordingNativeBridge::sendScreenView(const std::string& screenName) {
    calls.push_back("sendScreenView " + screenName);
}

void RecordingNativeBridge::sendEvent(const std::string& category, const std::string& action,
                                      const std::string& label, int value) {
    calls.push_back("sendEvent " + category + " " + action + " " + label + " " + std::to_string(value));
}

void RecordingNativeBridge::sendAdEvent(const std::string& eventId, const std::string& keys,
                                        const std::string& values) {
    calls.push_back("sendAdEvent " + eventId + " [" + keys + "] [" + values + "]");
}

void RecordingNativeBridge::showPopupAd() {
    calls.push_back("showPopupAd");
}

void RecordingNativeBridge::showWallAd() {
    calls.push_back("showWallAd");
}

void RecordingNativeBridge::openCrossPromotion() {
    calls.push_back("openCrossPromotion");
}

}  // namespace testing_support
