/*
 * Carries out the game's requests to the platform through the current platform's services.
 * Analytics and ad-network events go straight through. Advertisement views are made once, kept on
 * the root view controller and cleared again by their own failure or dismissal callbacks. Sharing,
 * the cross-promotion link, the review prompt and the confirm dialog become share sheets, opened
 * addresses or alerts. Alerts that need an answer name the application controller as delegate and
 * carry its tag, so the button pressed is handled there.
 */
#include "proj.ios_mac/ios/PlatformBridge.h"

#include <map>
#include <vector>

#include "host/app/Platform.h"
#include "host/app/ServiceSettings.h"
#include "host/log/PlatformLog.h"
#include "host/storage/SettingsStore.h"
#include "host/ui/AlertView.h"
#include "host/ui/UrlText.h"
#include "proj.ios_mac/ios/AppController.h"
#include "proj.ios_mac/ios/RootViewController.h"

namespace {

// The identifiers handed to the ad network when the icon list and the popup are created, and the
// icon list's position in the root view.
constexpr int kIconListFrameId = 0;
constexpr int kIconListPositionCode = 0;
constexpr int kPopupFrameId = 1;
constexpr const char* kLoadingStatus = "Loading...";

// The review prompt: a fresh installation counts from 4, so that it first
// shows on the fifth result screen, then on every fourth.
constexpr int kReviewCountdown = 4;
// A stored countdown below this makes the prompt due; see countReviewPrompt.
constexpr int kReviewDueBelow = 2;
constexpr const char* kReviewMessage = "おもしろかったらぜひレビューを！";
constexpr const char* kReviewLater = "今はまだ";
constexpr const char* kReviewWrite = "書く";

constexpr const char* kConfirmCancel = "キャンセル";
constexpr const char* kConfirm = "確認";

// Tried first; when it cannot be opened, the settings' cross-promotion page is opened instead.
constexpr const char* kCrossPromotionAddress = "qmplatform://";
constexpr const char* kLineAddress = "line://msg/text/";
constexpr const char* kLineMissingMessage = "LINEで共有する場合は、LINEアプリをインストールしてね！";
constexpr const char* kLineMissingButton = "OK";
// Where the tweet address takes the text.
constexpr const char* kTextPlaceholder = "%@";

// Dereferenced without a check: every bridge call needs a current platform.
host::Platform& platform() {
    return *host::Platform::current();
}

host::Services& services() {
    return platform().services();
}

// Splits at every comma and keeps empty parts: "a,b" gives "a" and "b", and "a," gives "a" and an
// empty part.
std::vector<std::string> splitAtCommas(const std::string& list) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        parts.push_back(list.substr(start, comma - start));
        if (comma == std::string::npos) {
            return parts;
        }
        start = comma + 1;
    }
}

void showAlert(const std::string& message, AppController* delegate, const char* cancelButton,
               std::vector<std::string> otherButtons, int tag) {
    host::AlertView alert;
    alert.message = message;
    alert.delegate = delegate;
    alert.cancelButtonTitle = cancelButton;
    alert.otherButtonTitles = std::move(otherButtons);
    alert.tag = tag;
    alert.show();
}

// The text and the address as the share sheets' web fallbacks carry them:
// one value, every reserved character escaped, so the hashtag stays text.
std::string sharedText(const std::string& text, const std::string& url) {
    return host::percentEscaped(text + " " + url);
}

}  // namespace

void PlatformBridge::sendScreenView(const std::string& screenName) {
    services().analytics->sendScreenView(screenName);
}

void PlatformBridge::sendEvent(const std::string& category, const std::string& action,
                               const std::string& label, int value) {
    services().analytics->sendEvent(category, action, label, value);
}

void PlatformBridge::sendAdEvent(const std::string& eventId, const std::string& keys,
                                 const std::string& values) {
    // Keys and values pair up by position, "k1,k2" with "v1,v2". A count mismatch sends nothing,
    // and a repeated key keeps its last value.
    const std::vector<std::string> keyList = splitAtCommas(keys);
    const std::vector<std::string> valueList = splitAtCommas(values);
    if (keyList.size() != valueList.size()) {
        return;
    }
    std::map<std::string, std::string> payload;
    for (size_t index = 0; index < keyList.size(); ++index) {
        payload[keyList[index]] = valueList[index];
    }
    host::ServiceLog& log = *services().log;
    // The event id is captured by value, so each callback keeps its own copy.
    services().adNetwork->sendEvent(
        eventId, payload, [&log, eventId] { log.print("sendSomeEvent %s Success", eventId.c_str()); },
        [&log, eventId](const std::string& error) {
            log.print("sendSomeEvent %s Error: %s", eventId.c_str(), error.c_str());
        });
}

void PlatformBridge::showIconAd() {
    // The icon list is made once and kept on the root view controller; later calls only reload and
    // unhide it.
    RootViewController& root = *_controller.viewController();
    if (root.iconListView() == nullptr) {
        host::AdViewCallbacks callbacks;
        callbacks.received = [&root] {
            root.iconListView()->showInRootView(kIconListPositionCode);
            root.iconListView()->setAlpha(1.0f);
        };
        // A failed load drops the view, so the next showIconAd makes a fresh one.
        callbacks.failed = [&root](const std::string& error) {
            services().log->print("showAdIconListViewA Error: %s", error.c_str());
            root.iconListView()->removeFromSuperview();
            root.setIconListView(nullptr);
        };
        root.setIconListView(
            services().adNetwork->createIconListView(kIconListFrameId, std::move(callbacks)));
    }
    const std::shared_ptr<host::AdIconListView> view = root.iconListView();
    // Hiding set the alpha to 0; only the received callback sets it back to 1.
    view->load();
    view->setHidden(false);
}

void PlatformBridge::hideIconAd() {
    const std::shared_ptr<host::AdIconListView>& view = _controller.viewController()->iconListView();
    if (view != nullptr) {
        view->setAlpha(0.0f);
        view->setHidden(true);
    }
}

void PlatformBridge::showPopupAd() {
    // Shown on every call; it is dismissed by whichever of received, failed or dismissed comes.
    platform().showProgress(kLoadingStatus);
    RootViewController& root = *_controller.viewController();
    if (root.popupDialog() == nullptr) {
        // Shared by failure and dismissal: removes the dialog, forgets it so the next call makes a
        // new one, and dismisses the progress.
        const auto letGo = [&root] {
            root.popupDialog()->removeFromSuperview();
            root.setPopupDialog(nullptr);
            platform().dismissProgress();
        };
        host::AdViewCallbacks callbacks;
        callbacks.received = [&root] {
            root.popupDialog()->presentInRootView();
            platform().dismissProgress();
        };
        callbacks.failed = [letGo](const std::string&) { letGo(); };
        callbacks.dismissed = letGo;
        root.setPopupDialog(services().adNetwork->createPopupDialog(kPopupFrameId, std::move(callbacks)));
    }
    // Should a callback run within load and clear the root's pointer, this copy still holds the
    // dialog until load returns.
    const std::shared_ptr<host::AdPopupDialog> dialog = root.popupDialog();
    dialog->load();
}

void PlatformBridge::showWallAd() {
    services().adWall->showWall(platform().settings().adWallSiteId);
}

void PlatformBridge::openCrossPromotion() {
    host::UrlOpener& opener = *services().urlOpener;
    if (opener.canOpenURL(kCrossPromotionAddress)) {
        opener.openURL(kCrossPromotionAddress);
    } else {
        opener.openURL(platform().settings().crossPromotionPage);
    }
}

// Counts result screens down in the settings store. A fresh installation stores 4 without
// prompting; after that, 4, 3 and 2 step to 3, 2 and 1, and 1 is due. So the fifth call stores 4
// again and shows the prompt, and so does every fourth call after it. The count is synchronized
// before the alert shows.
void PlatformBridge::countReviewPrompt() {
    host::SettingsStore& defaults = host::SettingsStore::standard();
    const std::optional<int64_t> count = defaults.integerForKey(kReviewCountKey);
    const bool due = count.has_value() && *count < kReviewDueBelow;
    defaults.setInteger(kReviewCountKey, !count.has_value() || due ? kReviewCountdown : *count - 1);
    defaults.synchronize();
    if (due) {
        showAlert(kReviewMessage, &_controller, kReviewLater, {kReviewWrite},
                  AppController::kReviewPromptTag);
    }
}

void PlatformBridge::shareTwitter(const std::string& text, const std::string& url,
                                  const std::string& imageName) {
    host::ShareSheet& sheet = *services().shareSheet;
    if (sheet.isAvailable(host::SocialService::Twitter)) {
        sheet.present(host::SocialService::Twitter, text, url, imageName);
        return;
    }
    // Without the native sheet, the text and address are escaped into the first placeholder of the
    // configured tweet address, and the result is opened.
    std::string address = platform().settings().tweetAddress;
    const size_t placeholder = address.find(kTextPlaceholder);
    if (placeholder == std::string::npos) {
        host::platformLog("not sharing to Twitter: the tweet address %s has no %s", address.c_str(),
                          kTextPlaceholder);
        return;
    }
    address.replace(placeholder, std::char_traits<char>::length(kTextPlaceholder), sharedText(text, url));
    services().urlOpener->openURL(address);
}

// The sharer shares an address: without the share page there is nothing to share.
void PlatformBridge::shareFacebook(const std::string& text, const std::string& url,
                                   const std::string& imageName) {
    if (url.empty()) {
        host::platformLog(
            "not sharing to Facebook: its sharer needs the share page, and no server is set (--server, "
            "TESSERA_SERVER or server in %s)",
            host::ServiceSettings::kFileName);
        return;
    }
    host::ShareSheet& sheet = *services().shareSheet;
    // With no Facebook sheet available, nothing is shared and nothing is logged.
    if (sheet.isAvailable(host::SocialService::Facebook)) {
        sheet.present(host::SocialService::Facebook, text, url, imageName);
    }
}

void PlatformBridge::shareLine(const std::string& text, const std::string& url,
                               const std::string& imageName) {
    (void)imageName;
    // The escaped text and address follow LINE's message address directly.
    const std::string address = kLineAddress + sharedText(text, url);
    host::UrlOpener& opener = *services().urlOpener;
    if (opener.canOpenURL(address)) {
        opener.openURL(address);
        return;
    }
    // No delegate and tag 0: the alert only informs, and its button is not routed to the
    // application controller.
    showAlert(kLineMissingMessage, nullptr, kLineMissingButton, {}, 0);
}

// The address is not the dialog's business: its confirming button opens the share page.
void PlatformBridge::showConfirmDialog(const std::string& message, const std::string& url) {
    (void)url;
    // The tag lets the application controller tell this dialog's answer from the review prompt's.
    showAlert(message, &_controller, kConfirmCancel, {kConfirm}, AppController::kConfirmDialogTag);
}
