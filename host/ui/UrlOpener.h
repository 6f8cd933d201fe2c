#pragma once

#include <string>

namespace host {

// The platform's way to addresses: whether one can be opened, and opening it
// with the program the desktop has for its scheme.
class UrlOpener {
public:
    virtual ~UrlOpener() = default;

    virtual bool canOpenURL(const std::string& url) = 0;
    // False when the address was not handed to a program.
    virtual bool openURL(const std::string& url) = 0;
};

}  // namespace host
