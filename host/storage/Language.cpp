/*
 * Turns locale environment values into language identifiers, taking the first of LANGUAGE, LC_ALL
 * and LANG that yields any.
 */
#include "host/storage/Language.h"

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

// "pt_BR.UTF-8@euro" gives "pt-BR"; the C and POSIX locales give nothing.
std::string languageIdentifier(const std::string& locale) {
    // Without "." or "@", find_first_of gives npos and substr keeps the whole name.
    std::string identifier = locale.substr(0, locale.find_first_of(".@"));
    if (identifier == "C" || identifier == "POSIX") {
        return "";
    }
    std::replace(identifier.begin(), identifier.end(), '_', '-');
    return identifier;
}

std::vector<std::string> languagesOf(const char* variable) {
    std::vector<std::string> languages;
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return languages;
    }
    std::string list = value;
    size_t start = 0;
    // The "<=" also visits the piece after a trailing colon. Empty pieces give empty identifiers,
    // which are skipped: "fr::de:" gives "fr", "de".
    while (start <= list.size()) {
        size_t end = std::min(list.find(':', start), list.size());
        std::string identifier = languageIdentifier(list.substr(start, end - start));
        if (!identifier.empty()) {
            languages.push_back(identifier);
        }
        start = end + 1;
    }
    return languages;
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    // A variable that is empty or names only C yields nothing, and the next variable is tried.
    for (const char* variable : {"LANGUAGE", "LC_ALL", "LANG"}) {
        std::vector<std::string> languages = languagesOf(variable);
        if (!languages.empty()) {
            return languages;
        }
    }
    return {"en"};
}

}  // namespace host
