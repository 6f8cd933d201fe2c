/*
 * Tests PlatformBridge against the fake platform services that ScreenFixture provides. Share
 * buttons must open each service's address with the text escaped, and the review prompt must
 * follow a count kept in SettingsStore. Further tests cover the update dialog, reminder
 * notifications on leaving and coming back, cross-promotion, ad-network events, and the icon and
 * popup ads. Checks read the services journal for opened addresses, answer open alerts by button
 * index and read the logged events. percentDecoded turns an escaped text back so that it can be
 * compared whole with the game's share texts.
 */
#include "proj.ios_mac/ios/PlatformBridge.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/AppDelegate.h"
#include "game/NativeBridge.h"
#include "game/ResultScene.h"
#include "game/ShareTexts.h"
#include "game/TitleScene.h"
#include "host/services/ServiceTime.h"
#include "host/services/Services.h"
#include "host/storage/SettingsStore.h"
#include "support/game/ScreenFixture.h"
#include "tessera/foundation/UserDefault.h"

namespace {

using Lines = std::vector<std::string>;

// SetUp gives every test this server, and kSharePage is the share page built from it. Tests that
// need no server clear it before launching.
constexpr const char* kServer = "http://127.0.0.1:8080/";
constexpr const char* kSharePage = "http://127.0.0.1:8080/share?tag=vorpin";
// Tags by which the update dialog and the review prompt are told apart among open alerts.
constexpr int kConfirmDialogTag = 60;
constexpr int kReviewPromptTag = 61;

// Reads only '0'-'9' and uppercase 'A'-'F': "2F" gives 2 * 16 + 15 = 47.
int hexValue(char digit) {
    return digit <= '9' ? digit - '0' : digit - 'A' + 10;
}

// Undoes the escaping; "!" for a byte that should have been escaped and was not.
std::string percentDecoded(const std::string& escaped) {
    std::string text;
    for (size_t at = 0; at < escaped.size(); ++at) {
        const char character = escaped[at];
        // A '%' needs two characters after it; one nearer the end is not alphanumeric and so falls
        // through to '!'.
        if (character == '%' && at + 2 < escaped.size()) {
            text += static_cast<char>(hexValue(escaped[at + 1]) * 16 + hexValue(escaped[at + 2]));
            at += 2;
        } else if (std::isalnum(static_cast<unsigned char>(character)) != 0 || character == '-' ||
                   character == '.' || character == '_' || character == '~') {
            text += character;
        } else {
            text += '!';
        }
    }
    return text;
}

class PlatformBridgeTest : public testing_support::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        settings.serverAddress = kServer;
    }

    // The journal lines for every address opened, in order.
    Lines opened() const { return servicesJournal("urlOpener.openURL "); }

    // The address the last share opened, from the start of its escaped text.
    std::string sharedAddress(const std::string& prefix) const {
        const Lines addresses = opened();
        // With nothing opened it answers an empty string, and the caller's comparisons then fail.
        if (addresses.empty()) {
            return "";
        }
        const std::string address = addresses.back().substr(std::string("urlOpener.openURL ").size());
        // rfind from position 0 only matches at the start, so this checks that the address begins
        // with the prefix.
        EXPECT_EQ(address.rfind(prefix, 0), 0u) << address;
        return address.substr(prefix.size());
    }

    // The screens of `count` result screens in a row that showed the review
    // prompt, each prompt answered with the button.
    std::vector<int> promptedScreens(int count, int button) {
        std::vector<int> prompted;
        for (int screen = 1; screen <= count; ++screen) {
            enterResult(0, 3);
            // Only the first open alert is looked at, and it counts only when it carries the
            // review prompt's tag.
            if (!platform->openAlerts().empty() && platform->openAlerts().front().tag == kReviewPromptTag) {
                prompted.push_back(screen);
                answer(button);
            }
        }
        return prompted;
    }

    void answer(int button) {
        std::string error;
        ASSERT_TRUE(platform->answerAlert(button, &error)) << error;
        runFrame();
    }

    int64_t reviewCount() const {
        // -999 when the key is missing, so an absent count never matches an expected value.
        return host::SettingsStore::standard().integerForKey(PlatformBridge::kReviewCountKey).value_or(-999);
    }

    void leave() {
        // The bridge sees leaving as ResignActive then EnterBackground, and comeBack sends the
        // reverse order.
        platform->sendLifecycleEvent(host::LifecycleEvent::ResignActive);
        platform->sendLifecycleEvent(host::LifecycleEvent::EnterBackground);
    }

    void comeBack() {
        platform->sendLifecycleEvent(host::LifecycleEvent::EnterForeground);
        platform->sendLifecycleEvent(host::LifecycleEvent::BecomeActive);
    }
};

struct ShareCase {
    const char* name;
    const char* button;
    // Where the escaped text starts.
    const char* prefix;
    // Whether the address carries the text and the share page as one value
    // (else the share page, then the text).
    bool textThenPage;
};

class PlatformBridgeShareTest : public PlatformBridgeTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(PlatformBridgeShareTest, EachShareOpensItsServicesAddressWithTheWholeTextEscaped) {
    launchGame();
    // Registering the "line" scheme lets the Line button open its address instead of showing the
    // no-app alert.
    urlOpener->handledSchemes.insert("line");
    waitForTitlePage();
    runFrames(20);

    pressPicture(GetParam().button);

    const std::string escaped = sharedAddress(GetParam().prefix);
    if (GetParam().textThenPage) {
        EXPECT_EQ(percentDecoded(escaped), std::string(ShareTexts::kTitleText) + " " + kSharePage);
        // The raw text is matched as well, so the escaping is pinned, space as %20 included, and
        // not only what it decodes to.
        EXPECT_NE(escaped.find("%20%23qelmora%20http%3A%2F%2F127.0.0.1%3A8080%2Fshare%3Ftag%3Dvorpin"),
                  std::string::npos)
            << escaped;
    } else {
        // The sharer takes the share page as its u value, then the text after "&quote=".
        const std::string page = "http%3A%2F%2F127.0.0.1%3A8080%2Fshare%3Ftag%3Dvorpin&quote=";
        ASSERT_EQ(escaped.substr(0, page.size()), page);
        EXPECT_EQ(percentDecoded(escaped.substr(page.size())), ShareTexts::kTitleText);
    }
    EXPECT_TRUE(platform->openAlerts().empty());
}

INSTANTIATE_TEST_SUITE_P(Services, PlatformBridgeShareTest,
                         ::testing::Values(ShareCase{"Twitter", "btn_tw.png",
                                                     "https://twitter.com/intent/tweet?text=", true},
                                           ShareCase{"Facebook", "btn_fb.png",
                                                     "https://www.facebook.com/sharer/sharer.php?u=", false},
                                           ShareCase{"Line", "btn_line.png", "line://msg/text/", true}),
                         [](const ::testing::TestParamInfo<ShareCase>& info) { return info.param.name; });

TEST_F(PlatformBridgeTest, TheResultScreenSharesItsOwnTextThroughTheTweetAddressSet) {
    // The share text replaces "%@", and whatever follows it stays in place.
    settings.tweetAddress = "https://x.example/compose?msg=%@&via=game";
    launchGame();
    enterResult(1, 3);
    // Waits for the result page's slide to end so that the button can be pressed.
    runFrames(kSlideFrames + 5);

    pressPicture("btn_tw.png");

    const std::string escaped = sharedAddress("https://x.example/compose?msg=");
    // 9 is the length of "&via=game", the part after the placeholder.
    ASSERT_EQ(escaped.substr(escaped.size() - 9), "&via=game");
    EXPECT_EQ(percentDecoded(escaped.substr(0, escaped.size() - 9)),
              std::string(ShareTexts::kResultText) + " " + kSharePage);
}

TEST_F(PlatformBridgeTest, WithoutALineHandlerTheLineButtonShowsItsAlertAndOpensNothing) {
    launchGame();
    waitForTitlePage();
    runFrames(20);

    pressPicture("btn_line.png");

    ASSERT_EQ(platform->openAlerts().size(), 1u);
    const host::AlertView& alert = platform->openAlerts().front();
    EXPECT_EQ(alert.title, "");
    EXPECT_EQ(alert.message, "LINEで共有する場合は、LINEアプリをインストールしてね！");
    EXPECT_EQ(alert.buttonTitles(), Lines({"OK"}));
    // With no delegate, answering the alert only closes it; both the alert and its button press
    // are logged.
    EXPECT_EQ(alert.delegate, nullptr);
    EXPECT_TRUE(opened().empty());
    answer(0);
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(loggedEvents("alert").size(), 1u);
    EXPECT_EQ(loggedEvents("alert_button").size(), 1u);
}

TEST_F(PlatformBridgeTest, TheReviewPromptComesOnResultScreensFiveNineAndThirteen) {
    launchGame();

    // Four result screens pass between prompts, and answering "not now" the last time leaves the
    // stored count at 4.
    EXPECT_EQ(promptedScreens(13, 0), std::vector<int>({5, 9, 13}));

    EXPECT_EQ(reviewCount(), 4);
    EXPECT_TRUE(opened().empty());
    const std::vector<testing_support::LoggedEvent> prompts = loggedEvents("alert");
    ASSERT_FALSE(prompts.empty());
    EXPECT_EQ(prompts[0].text("message"), "おもしろかったらぜひレビューを！");
    EXPECT_EQ(prompts[0].text("button_0"), "今はまだ");
    EXPECT_EQ(prompts[0].text("button_1"), "書く");
}

TEST_F(PlatformBridgeTest, WritingAReviewOpensTheReviewPageAndKeepsThePromptAwayForGood) {
    settings.reviewPage = "https://store.example/review";
    launchGame();

    EXPECT_EQ(promptedScreens(5, 1), std::vector<int>({5}));
    EXPECT_EQ(opened(), Lines({"urlOpener.openURL https://store.example/review"}));
    EXPECT_EQ(reviewCount(), PlatformBridge::kReviewWritten);

    EXPECT_TRUE(promptedScreens(12, 1).empty());
    // Each result screen lowers the stored count by one, as the 12 below kReviewWritten after 12
    // screens shows, and no prompt comes in that span.
    EXPECT_EQ(reviewCount(), PlatformBridge::kReviewWritten - 12);
}

class PlatformBridgeStoredCountTest : public PlatformBridgeTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlatformBridgeStoredCountTest, ACountBelowTwoPromptsAtTheNextResultScreenAndStartsAgainAtFour) {
    host::SettingsStore::standard().setInteger(PlatformBridge::kReviewCountKey, GetParam());
    launchGame();

    EXPECT_EQ(promptedScreens(1, 0), std::vector<int>({1}));
    EXPECT_EQ(reviewCount(), 4);
}

// Includes a negative count as well as 0 and 1.
INSTANTIATE_TEST_SUITE_P(Counts, PlatformBridgeStoredCountTest, ::testing::Values(1, 0, -5));

TEST_F(PlatformBridgeTest, TheUpdateDialogsConfirmButtonOpensTheSharePageWhateverAddressItWasGiven) {
    launchGame();
    // The dialog is raised twice: once answered with button 0, once with button 1. Only one
    // address is expected, so only button 1 opens the share page.
    for (const int button : {0, 1}) {
        game.updateRequired = true;
        runFrame();
        ASSERT_EQ(platform->openAlerts().size(), 1u);
        const host::AlertView& dialog = platform->openAlerts().front();
        EXPECT_EQ(dialog.tag, kConfirmDialogTag);
        EXPECT_EQ(dialog.message, "最新バージョンにアップデートしてお楽しみください。");
        EXPECT_EQ(dialog.buttonTitles(), Lines({"キャンセル", "確認"}));
        answer(button);
    }

    EXPECT_EQ(opened(), Lines({std::string("urlOpener.openURL ") + kSharePage}));
}

TEST_F(PlatformBridgeTest, WithoutAServerTheSharePageIsNotOpenedAndTheLogSaysWhy) {
    settings.serverAddress = "";
    launchGame();
    game.updateRequired = true;
    runFrame();
    ::testing::internal::CaptureStderr();

    answer(1);

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("the share page is not opened: no server is set"), std::string::npos) << logged;
    EXPECT_TRUE(opened().empty());
}

TEST_F(PlatformBridgeTest, WithoutAServerTheFacebookButtonOpensNothingAndTheLogSaysWhy) {
    settings.serverAddress = "";
    launchGame();
    waitForTitlePage();
    runFrames(20);
    ::testing::internal::CaptureStderr();

    pressPicture("btn_fb.png");

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("not sharing to Facebook: its sharer needs the share page, and no server is set"),
              std::string::npos)
        << logged;
    EXPECT_TRUE(opened().empty());
}

TEST_F(PlatformBridgeTest, LeavingWithPushOnSchedulesThreeRemindersThatComingBackCancels) {
    launchGame();
    runFrames(30);
    const double firstDeparture = host::serviceTime();
    leave();
    ASSERT_EQ(notifications->pending.size(), 3u);
    const std::map<int, std::string> bodies = {{1, "そろそろツッコミませんか？"},
                                               {2, "秩序乱れてませんか？"},
                                               {3, "世の中には守るべき”秩序”があるっ！"}};
    // Indexed by badge number, which runs from 1 to 3, so entry 0 is never read; 86400 is the
    // number of seconds in a day.
    const double daysAfter[] = {0, 3, 5, 7};
    for (const host::LocalNotification& reminder : notifications->pending) {
        const int n = reminder.applicationIconBadgeNumber;
        EXPECT_DOUBLE_EQ(reminder.fireDate, firstDeparture + daysAfter[n] * 86400) << n;
        EXPECT_EQ(reminder.alertBody, bodies.at(n));
        EXPECT_EQ(reminder.alertAction, "開く");
        EXPECT_EQ(
            reminder.userInfo,
            (std::vector<std::pair<std::string, std::string>>{{"NOTIF_KEY", "more_" + std::to_string(n)}}));
    }
    // A badge is set so that coming back can be seen clearing it.
    notifications->setBadgeNumber(2);

    comeBack();
    EXPECT_TRUE(notifications->pending.empty());
    EXPECT_EQ(notifications->badgeNumber(), 0);

    runFrames(60);
    const double secondDeparture = host::serviceTime();
    leave();
    ASSERT_EQ(notifications->pending.size(), 3u);
    // The fake service clock advanced exactly 1.0 over these 60 frames.
    EXPECT_DOUBLE_EQ(secondDeparture, firstDeparture + 1.0);
    // The reminders are rescheduled from the second departure, not kept from the first.
    EXPECT_DOUBLE_EQ(notifications->pending[0].fireDate, secondDeparture + 3 * 86400);
}

TEST_F(PlatformBridgeTest, LeavingWithPushOffSchedulesNothingAndComingBackStillClearsTheBadge) {
    AppDelegate::setPushOn(false);
    launchGame();
    notifications->setBadgeNumber(3);

    leave();
    EXPECT_TRUE(notifications->pending.empty());
    comeBack();

    EXPECT_EQ(notifications->badgeNumber(), 0);
    // The ad wall is activated at launch and again on coming back, with a background task started
    // on leaving in between.
    EXPECT_EQ(servicesJournal("adWall."),
              Lines({"adWall.activate 0000 false false false", "adWall.startBackgroundTask",
                     "adWall.activate 0000 false false false"}));
}

TEST_F(PlatformBridgeTest, CrossPromotionOpensTheMakersApplicationWhenThereIsOneElseItsStorePage) {
    settings.crossPromotionPage = "https://store.example/platform";
    launchGame();
    game.promoEnabled = true;
    enterResult(0, 3);
    runFrames(kSlideFrames + 5);

    pressPicture("pfBtn.png");
    // The first press, with no handler for the scheme, opened the store page; once the scheme is
    // handled, the app's address is opened.
    urlOpener->handledSchemes.insert("qmplatform");
    pressPicture("pfBtn.png");

    EXPECT_EQ(opened(),
              Lines({"urlOpener.openURL https://store.example/platform", "urlOpener.openURL qmplatform://"}));
}

TEST_F(PlatformBridgeTest, AdEventsCarryTheirListsAsAPayloadUnlessTheListsDifferInLength) {
    launchGame();
    // Cleared after launch so that only these three events are compared.
    journal.clear();

    NativeBridge::sendAdEvent("title_imp", "", "");
    NativeBridge::sendAdEvent("pair", "a,b", "1,2");
    // Lists of different lengths produce neither a send nor a log line.
    NativeBridge::sendAdEvent("uneven", "a,b", "1");

    EXPECT_EQ(
        journal,
        Lines({"adNetwork.sendEvent title_imp {\"\":\"\"}", "log sendSomeEvent title_imp Success",
               "adNetwork.sendEvent pair {\"a\":\"1\",\"b\":\"2\"}", "log sendSomeEvent pair Success"}));
}

TEST_F(PlatformBridgeTest, TheIconAdIsMadeOnceShownAndHiddenAndMadeAgainAfterAFailedLoad) {
    // Before the title's first frame, which shows it.
    launch();
    journal.clear();
    NativeBridge::hideIconAd();
    // Hiding before any view exists writes nothing.
    EXPECT_TRUE(journal.empty());
    adNetwork->viewAnswer = "failed";
    NativeBridge::showIconAd();
    adNetwork->viewAnswer = "received";
    NativeBridge::showIconAd();
    NativeBridge::hideIconAd();
    NativeBridge::showIconAd();

    // A failed load removes the view, so the next show creates it again; a view that loaded is
    // hidden with alpha 0 and is loaded again by the next show.
    EXPECT_EQ(
        journal,
        Lines({"adNetwork.createIconListView 0", "iconListView.load",
               "log showAdIconListViewA Error: no advertisement", "iconListView.removeFromSuperview",
               "iconListView.setHidden false", "adNetwork.createIconListView 0", "iconListView.load",
               "iconListView.showInRootView 0", "iconListView.setAlpha 1", "iconListView.setHidden false",
               "iconListView.setAlpha 0", "iconListView.setHidden true", "iconListView.load",
               "iconListView.showInRootView 0", "iconListView.setAlpha 1", "iconListView.setHidden false"}));
}

TEST_F(PlatformBridgeTest, ThePopupAdHoldsTouchesOnlyUntilItAnswers) {
    AppDelegate::clearFirstLaunch();
    launch();
    // An empty answer leaves the popup unanswered, so the progress indicator stays up and the
    // press below leaves the title where it is.
    adNetwork->viewAnswer = "";
    waitForTitlePage();
    ASSERT_TRUE(platform->isProgressShown());
    EXPECT_EQ(platform->progressStatus(), "Loading...");
    press(tessera::Vec2(200.0f, 400.0f));
    EXPECT_EQ(title()->getState(), TitleScene::kStateTitleShown);

    // Once the popup is dismissed the progress indicator goes away and presses reach the title
    // again.
    adNetwork->popupCallbacks.dismissed();
    EXPECT_FALSE(platform->isProgressShown());
    press(tessera::Vec2(200.0f, 400.0f));
    EXPECT_EQ(title()->getState(), TitleScene::kStateMenu);

    journal.clear();
    adNetwork->viewAnswer = "received";
    // Showing the popup with a received answer never puts up the progress indicator.
    NativeBridge::showPopupAd();
    EXPECT_FALSE(platform->isProgressShown());
    EXPECT_EQ(journal,
              Lines({"adNetwork.createPopupDialog 1", "popupDialog.load", "popupDialog.presentInRootView"}));
}

// The game's analytics and ad-network names as a whole course writes them
// into the local services' logs.
TEST_F(PlatformBridgeTest, ACourseFromAFirstLaunchLeavesTheScreenNamesInTheLocalLogs) {
    launch();
    // Switches to local services that write their logs under folder + "/state".
    platform->setServices(host::Services::local(folder + "/state", "tessera"));
    runFrame();
    openMenu();
    ASSERT_TRUE(
        runUntil([&] { return title()->getChildByTag(TitleScene::kTagFirstHelpPage) != nullptr; }, 100));
    ASSERT_TRUE(runUntil([&] { return !title()->isBusy(); }, kSlideFrames + 5));
    for (int page = 0; page + 1 < TitleScene::kHelpPages; ++page) {
        pressPicture("collection_btn_right.png");
        ASSERT_TRUE(runUntil([&] { return !title()->isBusy(); }, kSlideFrames + 5));
    }
    pressPicture("help_btn_back.png");
    ASSERT_TRUE(runUntil([&] { return !title()->isBusy(); }, kSlideFrames + 5));
    openLevelPage();
    pressPicture("level_btn_level_0_on.png");
    playCourseAtRankS();
    ASSERT_TRUE(runUntil([&] { return result() != nullptr; }, 400));

    std::ifstream analytics(folder + "/state/analytics.jsonl");
    Lines screens;
    for (std::string line; std::getline(analytics, line);) {
        const size_t name = line.find("\"screen_name\":\"");
        if (name != std::string::npos) {
            // 15 is the length of "\"screen_name\":\"", so the substring is the value up to its
            // closing quote.
            screens.push_back(line.substr(name + 15, line.find('"', name + 15) - name - 15));
        }
    }
    EXPECT_EQ(screens,
              Lines({"title_imp", "menu_imp", "help_imp", "level_imp", "play_imp_l0", "result_imp_l0_r6"}));
    std::ifstream adNetworkLog(folder + "/state/ad-network.jsonl");
    std::ostringstream events;
    events << adNetworkLog.rdbuf();
    // The ad-network ids carry no level or rank suffix, unlike the analytics screen names, and
    // each is sent with an empty payload.
    for (const char* id : {"title_imp", "menu_imp", "help_imp", "level_imp", "play_imp", "result_imp"}) {
        EXPECT_NE(events.str().find(std::string("\"id\":\"") + id + "\",\"payload\":{\"\":\"\"}"),
                  std::string::npos)
            << id;
    }
}

}  // namespace
