/*
 * Shares to Facebook by opening the sharer page through the UrlOpener, with the address and the
 * text as query values; other services are reported unavailable, and present does nothing for
 * them.
 */
#include "host/ui/WebShareSheet.h"

#include "host/ui/UrlOpener.h"
#include "host/ui/UrlText.h"

namespace host {

namespace {

constexpr const char* kFacebookSharer = "https://www.facebook.com/sharer/sharer.php";

}  // namespace

bool WebShareSheet::isAvailable(SocialService service) {
    return service == SocialService::Facebook;
}

void WebShareSheet::present(SocialService service, const std::string& text, const std::string& url,
                            const std::string& imageName) {
    (void)imageName;
    if (service == SocialService::Facebook) {
        _opener.openURL(facebookShareAddress(text, url));
    }
}

std::string WebShareSheet::facebookShareAddress(const std::string& text, const std::string& url) {
    // Both values are escaped so an "&" or "#" inside them cannot start another query field or a
    // fragment: "a&b" becomes "a%26b".
    return std::string(kFacebookSharer) + "?u=" + percentEscaped(url) + "&quote=" + percentEscaped(text);
}

}  // namespace host
