#pragma once

#include <string>

namespace host {

// The text with every byte but the unreserved ones (A-Z, a-z, 0-9, "-", ".",
// "_" and "~") written as %XX, UTF-8 byte by byte: a value that can stand in
// any part of an address. Reserved characters such as "#", "&", "?", "=" and
// "/" are escaped too, so that the text cannot end the part it stands in.
std::string percentEscaped(const std::string& text);

// The scheme of an absolute address, lower-cased ("https" of
// "https://example.com/"); empty for a relative or empty address.
std::string urlScheme(const std::string& url);

}  // namespace host
