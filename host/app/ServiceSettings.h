#pragma once

#include <string>

namespace host {

struct ConfigurationFile;

// The addresses and identifiers of the maker's and the outside services'
// that the program is given rather than built with: from the settings file
// ($XDG_CONFIG_HOME/tessera/tessera.conf), then the environment, over the
// defaults below. The server also comes from the launch options, which win.
//
//   key                    environment                    default
//   server                 TESSERA_SERVER (launch options) none
//   share_page             TESSERA_SHARE_PAGE             the server followed by "share?tag=vorpin"
//   review_page            TESSERA_REVIEW_PAGE            kDefaultReviewPage
//   cross_promotion_page   TESSERA_CROSS_PROMOTION_PAGE   kDefaultCrossPromotionPage
//   tweet_address          TESSERA_TWEET_ADDRESS          kDefaultTweetAddress
//   crash_reporter_key     TESSERA_CRASH_REPORTER_KEY     40 zeros
//   analytics_tracking_id  TESSERA_ANALYTICS_TRACKING_ID  "UA-00000000-0"
//   ad_wall_site_id        TESSERA_AD_WALL_SITE_ID        "0000"
//
// Pages are absolute addresses; the tweet address holds "%@" where the text
// goes. A value not of its form is logged and the default kept, so no
// relative or empty address is ever taken for a page.
struct ServiceSettings {
    static constexpr const char* kFileName = "tessera.conf";
    static constexpr const char* kDefaultTweetAddress = "https://twitter.com/intent/tweet?text=%@";
    // Placeholders: the game has no store pages of its own.
    static constexpr const char* kDefaultReviewPage =
        "https://apps.apple.com/app/id000000000?action=write-review";
    static constexpr const char* kDefaultCrossPromotionPage = "https://apps.apple.com/app/id000000000";

    // Scheme and host, ending with "/"; empty for none.
    std::string serverAddress;
    // Empty: the server's share page.
    std::string sharePage;
    std::string reviewPage = kDefaultReviewPage;
    std::string crossPromotionPage = kDefaultCrossPromotionPage;
    std::string tweetAddress = kDefaultTweetAddress;
    std::string crashReporterKey = "0000000000000000000000000000000000000000";
    std::string analyticsTrackingId = "UA-00000000-0";
    std::string adWallSiteId = "0000";

    // The share page's address; empty when there is neither a share page nor a server.
    std::string sharePageAddress() const;

    // The settings file in the settings folder, then the environment.
    static ServiceSettings load();
    // The file's values, then the environment's, over the defaults; every
    // problem is logged.
    static ServiceSettings from(const ConfigurationFile& file);
};

// "http://" or "https://", ending with "/": the game appends its paths to it as they are.
// No spaces or control characters.
bool isServerAddress(const std::string& value);

}  // namespace host
