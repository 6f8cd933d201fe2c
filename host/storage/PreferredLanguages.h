#pragma once

#include <string>
#include <vector>

namespace host {

// The user's languages, most preferred first, as locale identifiers
// ("pt-BR", "ja"): the LANGUAGE list, else LC_ALL, else LC_MESSAGES, else LANG.
// Never empty: "en" when none is set or the locale is "C" or "POSIX".
std::vector<std::string> preferredLanguages();

// The language part of a locale identifier: "pt" of "pt-BR", "pt_BR.UTF-8"
// or "pt_BR@euro".
std::string languageCodeOf(const std::string& localeIdentifier);

}  // namespace host
