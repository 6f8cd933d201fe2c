#pragma once

#include <string>

#include "host/ui/UrlOpener.h"

namespace host {

// Opens addresses with the desktop's opener (xdg-open), started with the
// address as its one argument. Web addresses can be opened whenever the
// opener is there; another scheme only when the desktop's handler registry
// names a program for it (xdg-mime query default x-scheme-handler/<scheme>).
// An empty or relative address is never handed over: it is refused, logged.
class DesktopUrlOpener : public UrlOpener {
public:
    explicit DesktopUrlOpener(std::string opener = "xdg-open", std::string handlerRegistry = "xdg-mime");

    bool canOpenURL(const std::string& url) override;
    bool openURL(const std::string& url) override;

private:
    bool hasSchemeHandler(const std::string& scheme);

    std::string _opener;
    std::string _handlerRegistry;
};

}  // namespace host
