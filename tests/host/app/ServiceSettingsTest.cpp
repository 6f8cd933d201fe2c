/*
 * Checks that host::ServiceSettings, built from configuration text parsed by
 * host::ConfigurationFile, keeps its defaults when nothing is given, takes values from the file,
 * lets environment variables override them, and derives the share page from the server address.
 * Any value that fails its form check is logged to standard error with the file name as prefix and
 * leaves the default in place, and unknown keys are logged as well.
 */
#include "host/app/ServiceSettings.h"

#include <gtest/gtest.h>

#include <string>

#include "host/storage/ConfigurationFile.h"
#include "support/StorageSandbox.h"

namespace {

using testing_support::ScopedEnvironment;

// Every test goes through here, so "tessera.conf" is the prefix each logged message is expected to
// carry.
host::ServiceSettings fromText(const std::string& text) {
    return host::ServiceSettings::from(host::ConfigurationFile::parse(text, "tessera.conf"));
}

TEST(ServiceSettingsTest, WithNothingGivenTheDefaultsHoldAndThereIsNoSharePage) {
    const host::ServiceSettings settings = fromText("");

    EXPECT_EQ(settings.serverAddress, "");
    // With neither a server nor a share page set, there is nothing to derive the share page from,
    // so it stays empty.
    EXPECT_EQ(settings.sharePageAddress(), "");
    EXPECT_EQ(settings.tweetAddress, "https://twitter.com/intent/tweet?text=%@");
    EXPECT_EQ(settings.reviewPage, host::ServiceSettings::kDefaultReviewPage);
    EXPECT_EQ(settings.crossPromotionPage, host::ServiceSettings::kDefaultCrossPromotionPage);
    EXPECT_EQ(settings.crashReporterKey, std::string(40, '0'));
    EXPECT_EQ(settings.analyticsTrackingId, "UA-00000000-0");
    EXPECT_EQ(settings.adWallSiteId, "0000");
}

TEST(ServiceSettingsTest, TheFileSetsThemTheEnvironmentWinsAndTheSharePageFollowsTheServer) {
    // The review page is also set in the file, so the environment's value must win over it; the ad
    // wall site id is given only through the environment.
    const ScopedEnvironment reviewPage("TESSERA_REVIEW_PAGE", "https://store.example/review");
    const ScopedEnvironment siteId("TESSERA_AD_WALL_SITE_ID", "1234");

    const host::ServiceSettings settings = fromText(
        "server = http://127.0.0.1:8080/\n"
        "review_page = https://file.example/review\n"
        "cross_promotion_page = https://store.example/other\n"
        "tweet_address = https://x.example/share?t=%@\n"
        "crash_reporter_key = 0123456789abcdef0123456789abcdef01234567\n"
        "analytics_tracking_id = UA-12345678-9\n");

    EXPECT_EQ(settings.serverAddress, "http://127.0.0.1:8080/");
    // The share page is the server address with "share?tag=vorpin" appended, which is why the
    // server must end with '/'.
    EXPECT_EQ(settings.sharePageAddress(), "http://127.0.0.1:8080/share?tag=vorpin");
    EXPECT_EQ(settings.reviewPage, "https://store.example/review");
    EXPECT_EQ(settings.crossPromotionPage, "https://store.example/other");
    EXPECT_EQ(settings.tweetAddress, "https://x.example/share?t=%@");
    EXPECT_EQ(settings.crashReporterKey, "0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(settings.analyticsTrackingId, "UA-12345678-9");
    EXPECT_EQ(settings.adWallSiteId, "1234");

    // A share page given through the environment replaces the one derived from the server.
    const ScopedEnvironment sharePage("TESSERA_SHARE_PAGE", "https://share.example/page");
    EXPECT_EQ(fromText("server = http://127.0.0.1:8080/\n").sharePageAddress(), "https://share.example/page");
}

TEST(ServiceSettingsTest, AValueNotOfItsFormIsLoggedAndTheDefaultKept) {
    ::testing::internal::CaptureStderr();

    const host::ServiceSettings settings = fromText(
        "server = http://127.0.0.1:8080\n"
        "share_page = share?tag=vorpin\n"
        "review_page =\n"
        "tweet_address = https://x.example/share\n"
        "ad_wall_site_id =\n"
        "colour = blue\n");

    const std::string logged = ::testing::internal::GetCapturedStderr();
    // The server lacks its trailing '/', so it is refused, and the derived share page is empty
    // with it.
    EXPECT_EQ(settings.serverAddress, "");
    EXPECT_EQ(settings.sharePageAddress(), "");
    EXPECT_EQ(settings.reviewPage, host::ServiceSettings::kDefaultReviewPage);
    EXPECT_EQ(settings.tweetAddress, host::ServiceSettings::kDefaultTweetAddress);
    EXPECT_EQ(settings.adWallSiteId, "0000");
    for (const char* expected :
         {"tessera.conf: server 'http://127.0.0.1:8080' must be an http:// or https:// address ending with "
          "'/'",
          "tessera.conf: share_page 'share?tag=vorpin' must be an absolute address",
          "tessera.conf: review_page '' must be an absolute address",
          "tessera.conf: tweet_address 'https://x.example/share' must be an absolute address holding %@",
          "tessera.conf: ad_wall_site_id '' must be a text that is not empty",
          "tessera.conf: unknown setting 'colour'"}) {
        // Each message is searched for as a substring, so their order and any other logged text do
        // not matter; a miss prints the whole capture.
        EXPECT_NE(logged.find(expected), std::string::npos) << expected << "\n" << logged;
    }
}

}  // namespace
