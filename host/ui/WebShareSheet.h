#pragma once

#include <string>

#include "host/ui/ShareSheet.h"

namespace host {

class UrlOpener;

// The desktop's share sheet: the service's own web share page, opened with
// the text and the address filled in (the picture cannot travel in an
// address). Facebook's sharer only: for Twitter the game has a web address
// of its own (the tweet address), used when no sheet is available.
class WebShareSheet : public ShareSheet {
public:
    explicit WebShareSheet(UrlOpener& opener) : _opener(opener) {}

    bool isAvailable(SocialService service) override;
    void present(SocialService service, const std::string& text, const std::string& url,
                 const std::string& imageName) override;

    // The sharer's address for the address and the text.
    static std::string facebookShareAddress(const std::string& text, const std::string& url);

private:
    UrlOpener& _opener;
};

}  // namespace host
