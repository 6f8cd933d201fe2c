/*
 * Turns text into address-safe form and reads an address's scheme, with character classes that
 * test ASCII ranges only, so results do not depend on the locale. percentEscaped copies unreserved
 * bytes and writes every other byte as "%" and two upper-case hex digits; urlScheme accepts the
 * text before the first colon only when it starts with a letter and holds nothing but scheme
 * characters, and lower-cases it.
 */
#include "host/ui/UrlText.h"

namespace host {

namespace {

// ASCII only, whatever the locale.
bool isLetter(char character) {
    return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z');
}

bool isLetterOrDigit(char character) {
    return isLetter(character) || (character >= '0' && character <= '9');
}

bool isUnreserved(char character) {
    return isLetterOrDigit(character) || character == '-' || character == '.' || character == '_' ||
           character == '~';
}

bool isSchemeCharacter(char character) {
    return isLetterOrDigit(character) || character == '+' || character == '-' || character == '.';
}

}  // namespace

std::string percentEscaped(const std::string& text) {
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // Each byte grows to at most three characters, so this one reservation covers the whole
    // result.
    escaped.reserve(text.size() * 3);
    for (const char character : text) {
        if (isUnreserved(character)) {
            escaped += character;
        } else {
            // Taken as unsigned so a UTF-8 byte such as 0xC3 indexes the table as 195 and gives
            // "%C3", never a negative shift.
            const auto byte = static_cast<unsigned char>(character);
            escaped += '%';
            escaped += kHexDigits[byte >> 4];
            escaped += kHexDigits[byte & 0x0F];
        }
    }
    return escaped;
}

std::string urlScheme(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !isLetter(url[0])) {
        return "";
    }
    std::string scheme;
    for (size_t index = 0; index < colon; ++index) {
        const char character = url[index];
        // Any other character before the colon makes the whole scheme empty, as in "a/b:c".
        if (!isSchemeCharacter(character)) {
            return "";
        }
        scheme += character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
    }
    return scheme;
}

}  // namespace host
