#pragma once

#include <string>

namespace host {

enum class SocialService { Twitter, Facebook };

// The system's sheet for sharing to a social service: a text, an address
// and a picture of the application's resources, which the player then edits
// and sends.
class ShareSheet {
public:
    virtual ~ShareSheet() = default;

    virtual bool isAvailable(SocialService service) = 0;
    // Only when available.
    virtual void present(SocialService service, const std::string& text, const std::string& url,
                         const std::string& imageName) = 0;
};

}  // namespace host
