#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The server's answer to the version request: a JSON object whose member
// "version" gives the version number (VersionNumber.h). An answer is a few
// bytes; one larger than kMaxVersionAnswerBytes, or nested deeper than
// kMaxVersionAnswerDepth, is refused before the JSON reader sees it, since
// that reader recurses once per level and would run out of stack.
constexpr size_t kMaxVersionAnswerBytes = 64 * 1024;
constexpr int kMaxVersionAnswerDepth = 32;

// The version number of the answer (0 when the member is missing or not a
// number). False, with the reason in `problem`, for an answer that is
// refused, is not JSON or is not a JSON object.
bool readVersionAnswer(const std::vector<char>& body, int* version, std::string* problem);
