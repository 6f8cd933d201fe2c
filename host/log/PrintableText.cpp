/*
 * Copies text for quoting in messages, letter by letter: letterLength accepts one printable ASCII
 * byte or one well-formed, non-control UTF-8 sequence, and printableText writes each byte it
 * refuses as \xNN instead.
 */
#include "host/log/PrintableText.h"

#include <cstdio>

namespace host {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 letter starting at `at` that is not a
// control character (C1 included), or 0.
size_t letterLength(const std::string& text, size_t at) {
    const auto byte = [&text](size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byte(at);
    if (lead >= 0x20 && lead < 0x7F) {
        return 1;
    }
    size_t length = 0;
    unsigned char lowest = 0x80;
    unsigned char highest = 0xBF;
    // Leads 0xC0 and 0xC1 would only start overlong forms and 0xF5 upward lie beyond U+10FFFF, so
    // those, lone continuation bytes, control bytes and DEL keep length 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        // U+0080 to U+009F are control characters.
        lowest = lead == 0xC2 ? 0xA0 : 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // No overlong forms, no surrogates.
        lowest = lead == 0xE0 ? 0xA0 : 0x80;
        highest = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = lead == 0xF0 ? 0x90 : 0x80;
        highest = lead == 0xF4 ? 0x8F : 0xBF;
    }
    // Only the second byte has a narrowed range: E0 80 80 fails here because 0x80 is below 0xA0,
    // while E2 82 AC passes and is copied as three bytes.
    if (length == 0 || at + length > text.size() || byte(at + 1) < lowest || byte(at + 1) > highest) {
        return 0;
    }
    for (size_t index = at + 2; index < at + length; ++index) {
        if (!isContinuation(byte(index))) {
            return 0;
        }
    }
    return length;
}

}  // namespace

std::string printableText(const std::string& text) {
    std::string printed;
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++characters) {
        // The check runs only while bytes remain, so text of exactly 80 letters prints whole, and
        // an 81st letter brings the ellipsis instead.
        if (characters == kMaxPrintedCharacters) {
            return printed + "...";
        }
        const size_t length = letterLength(text, at);
        if (length > 0) {
            printed.append(text, at, length);
            at += length;
            continue;
        }
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[at]));
        printed += escaped;
        ++at;
    }
    return printed;
}

}  // namespace host
