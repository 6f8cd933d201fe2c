#pragma once

#include <string>

namespace host {

// Outside text (an option, a word of a script) as a message may quote it:
// printable ASCII and well-formed UTF-8 letters as they are, every other
// byte (control characters, line breaks, stray or binary bytes) as \xNN, and
// cut with "..." after kMaxPrintedCharacters characters.
constexpr size_t kMaxPrintedCharacters = 80;
std::string printableText(const std::string& text);

}  // namespace host
