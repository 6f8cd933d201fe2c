#pragma once

#include <string>
#include <vector>

namespace host {

// The user's preferred languages, most wanted first, as language identifiers
// ("pt-BR", "en"), standing in for the phone's "AppleLanguages" default. They
// come from LANGUAGE (a colon-separated list), else LC_ALL, else LANG; the
// encoding and modifier are dropped ("pt_BR.UTF-8@euro" gives "pt-BR"), and
// the C and POSIX locales, or nothing at all, give "en".
std::vector<std::string> preferredLanguages();

}  // namespace host
