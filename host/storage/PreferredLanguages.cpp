/*
 * Reads the language variables in precedence order and converts each locale name to a hyphenated
 * identifier; only LANGUAGE is split on colons. languageCodeOf then cuts an identifier down to its
 * language.
 */
#include "host/storage/PreferredLanguages.h"

#include <cstdlib>
#include <utility>

namespace host {

namespace {

// "pt_BR.UTF-8@euro" -> "pt-BR"; empty for the C locale.
std::string localeIdentifierOf(std::string name) {
    const size_t cut = name.find_first_of(".@");
    if (cut != std::string::npos) {
        name.erase(cut);
    }
    if (name == "C" || name == "POSIX") {
        return "";
    }
    for (char& character : name) {
        if (character == '_') {
            character = '-';
        }
    }
    return name;
}

void addLanguages(const char* variable, bool isList, std::vector<std::string>& languages) {
    const char* value = std::getenv(variable);
    if (value == nullptr) {
        return;
    }
    const std::string text = value;
    size_t start = 0;
    // For LC_ALL and the others, end is the whole size, so the loop runs once. In a list, "<="
    // also covers the empty piece after a trailing colon, which is skipped.
    while (start <= text.size()) {
        size_t end = isList ? text.find(':', start) : std::string::npos;
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string identifier = localeIdentifierOf(text.substr(start, end - start));
        if (!identifier.empty()) {
            languages.push_back(identifier);
        }
        start = end + 1;
    }
}

}  // namespace

std::vector<std::string> preferredLanguages() {
    // The first variable that names a language decides, as in the C library:
    // LC_ALL overrides LC_MESSAGES, which overrides LANG.
    const std::pair<const char*, bool> variables[] = {
        {"LANGUAGE", true}, {"LC_ALL", false}, {"LC_MESSAGES", false}, {"LANG", false}};
    std::vector<std::string> languages;
    // The vector is shared across variables but returned as soon as one adds anything, so entries
    // from different variables never mix.
    for (const auto& [variable, isList] : variables) {
        addLanguages(variable, isList, languages);
        if (!languages.empty()) {
            return languages;
        }
    }
    return {"en"};
}

std::string languageCodeOf(const std::string& localeIdentifier) {
    // When none of the separators occurs, npos keeps the whole string: "ja" gives "ja", "" gives
    // "".
    const size_t end = localeIdentifier.find_first_of("-_.@");
    return localeIdentifier.substr(0, end);
}

}  // namespace host
