/*
 * Reads the server's version answer through three gates in turn: a byte limit, a nesting depth
 * found by a quick scan that skips string contents, and then a picojson parse that turns its
 * overflow exception into an ordinary failure. Only a JSON object passes, and its "version" member
 * goes to versionNumber.
 */
#include "game/VersionAnswer.h"

#include <algorithm>
#include <stdexcept>

#include <picojson.h>

#include "game/VersionNumber.h"

namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops
// counting once past the limit.
int nestingDepth(const std::vector<char>& body) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    // The scan stops as soon as deepest passes the limit, e.g. at 33 for a limit of 32, because
    // any deeper nesting would be refused all the same.
    for (size_t index = 0; index < body.size() && deepest <= kMaxVersionAnswerDepth; ++index) {
        const char character = body[index];
        if (inString) {
            if (character == '\\') {
                // A backslash in a string skips the character after it, so an escaped quote does
                // not end the string and brackets after it are not counted.
                ++index;
            } else if (character == '"') {
                inString = false;
            }
        } else if (character == '"') {
            inString = true;
        } else if (character == '[' || character == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((character == ']' || character == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

// picojson throws, instead of reporting an error, for a number too large for
// a double; such an answer is as unreadable as broken JSON.
bool parseJson(const std::vector<char>& body, picojson::value* answer, std::string* error) {
    try {
        picojson::parse(*answer, body.data(), body.data() + body.size(), error);
    } catch (const std::overflow_error&) {
        *error = "a number out of range";
        return false;
    }
    // picojson leaves error empty on success, so any message means the parse failed.
    return error->empty();
}

}  // namespace

bool readVersionAnswer(const std::vector<char>& body, int* version, std::string* problem) {
    if (body.size() > kMaxVersionAnswerBytes) {
        *problem = std::to_string(body.size()) + " bytes, more than the " +
                   std::to_string(kMaxVersionAnswerBytes) + " an answer may have";
        return false;
    }
    if (nestingDepth(body) > kMaxVersionAnswerDepth) {
        *problem = "arrays or objects nested more than " + std::to_string(kMaxVersionAnswerDepth) + " deep";
        return false;
    }
    picojson::value answer;
    std::string error;
    if (!parseJson(body, &answer, &error)) {
        *problem = "not JSON: " + error;
        return false;
    }
    if (!answer.is<picojson::object>()) {
        *problem = "not a JSON object";
        return false;
    }
    const picojson::object& members = answer.get<picojson::object>();
    const auto member = members.find("version");
    *version = versionNumber(member == members.end() ? picojson::value() : member->second);
    return true;
}
