/*
 * Records the calls that reach NativeBridge's services and hands each one on. interpose installs
 * this object as the services and keeps whatever was installed before in _next. Each override
 * appends one text line to calls, in call order. It then gives passOn the matching Services member
 * and the same arguments. The destructor sets the services to null rather than back to the saved
 * ones, so the bridge has no services once the recorder is gone.
 */
#include "support/game/RecordingNativeBridge.h"
#include "support/LinesStartingWith.h"

namespace testing_support {

RecordingNativeBridge::~RecordingNativeBridge() {
    NativeBridge::setServices(nullptr);
}

void RecordingNativeBridge::interpose() {
    // setServices returns the services it replaces, which become the next in line.
    _next = NativeBridge::setServices(this);
}

void RecordingNativeBridge::sendScreenView(const std::string& screenName) {
    // The call is recorded before it is handed on, so its line is already present while the next
    // services run.
    calls.push_back("sendScreenView " + screenName);
    passOn(&NativeBridge::Services::sendScreenView, screenName);
}

void RecordingNativeBridge::sendEvent(const std::string& category, const std::string& action,
                                      const std::string& label, int value) {
    // Arguments are joined with single spaces, as in "sendEvent menu tap start 1". An empty label
    // shows as two spaces in a row.
    calls.push_back("sendEvent " + category + " " + action + " " + label + " " + std::to_string(value));
    passOn(&NativeBridge::Services::sendEvent, category, action, label, value);
}

void RecordingNativeBridge::sendAdEvent(const std::string& eventId, const std::string& keys,
                                        const std::string& values) {
    // Keys and values are bracketed as given, as in "sendAdEvent id [a,b] [1,2]", so an empty list
    // shows as [].
    calls.push_back("sendAdEvent " + eventId + " [" + keys + "] [" + values + "]");
    passOn(&NativeBridge::Services::sendAdEvent, eventId, keys, values);
}

void RecordingNativeBridge::showIconAd() {
    calls.push_back("showIconAd");
    passOn(&NativeBridge::Services::showIconAd);
}

void RecordingNativeBridge::hideIconAd() {
    calls.push_back("hideIconAd");
    passOn(&NativeBridge::Services::hideIconAd);
}

void RecordingNativeBridge::showPopupAd() {
    calls.push_back("showPopupAd");
    passOn(&NativeBridge::Services::showPopupAd);
}

void RecordingNativeBridge::showWallAd() {
    calls.push_back("showWallAd");
    passOn(&NativeBridge::Services::showWallAd);
}

void RecordingNativeBridge::openCrossPromotion() {
    calls.push_back("openCrossPromotion");
    passOn(&NativeBridge::Services::openCrossPromotion);
}

void RecordingNativeBridge::countReviewPrompt() {
    calls.push_back("countReviewPrompt");
    passOn(&NativeBridge::Services::countReviewPrompt);
}

void RecordingNativeBridge::shareTwitter(const std::string& text, const std::string& url,
                                         const std::string& imageName) {
    // Text, url and image name are separated by " | " because the text may hold spaces.
    calls.push_back("shareTwitter " + text + " | " + url + " | " + imageName);
    passOn(&NativeBridge::Services::shareTwitter, text, url, imageName);
}

void RecordingNativeBridge::shareFacebook(const std::string& text, const std::string& url,
                                          const std::string& imageName) {
    calls.push_back("shareFacebook " + text + " | " + url + " | " + imageName);
    passOn(&NativeBridge::Services::shareFacebook, text, url, imageName);
}

void RecordingNativeBridge::shareLine(const std::string& text, const std::string& url,
                                      const std::string& imageName) {
    calls.push_back("shareLine " + text + " | " + url + " | " + imageName);
    passOn(&NativeBridge::Services::shareLine, text, url, imageName);
}

void RecordingNativeBridge::showConfirmDialog(const std::string& message, const std::string& url) {
    // The message and url are separated by " | " in the same way as the share calls.
    calls.push_back("showConfirmDialog " + message + " | " + url);
    passOn(&NativeBridge::Services::showConfirmDialog, message, url);
}

std::vector<std::string> RecordingNativeBridge::callsStartingWith(const std::string& prefix) const {
    // Keeps the recorded lines in call order and filters them by prefix.
    return linesStartingWith(calls, prefix);
}

}  // namespace testing_support
