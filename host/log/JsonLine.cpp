/*
 * Builds one JSON object as text by appending comma-separated key-value members to one string,
 * which str() wraps in braces; the file also quotes strings and appends finished lines to a file.
 * Every add overload calls addKey first, so members keep the order of the calls, and a key added
 * twice appears twice. A nested object is embedded as its str() text.
 */
#include "host/log/JsonLine.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace host {

JsonLine& JsonLine::add(const std::string& key, int64_t value) {
    addKey(key);
    _members += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, double value) {
    addKey(key);
    // JSON has no literal for NaN or infinity, so those become null rather than an unparsable
    // token.
    if (!std::isfinite(value)) {
        _members += "null";
        return *this;
    }
    char text[32];
    // %.15g keeps up to 15 significant digits and drops trailing zeros: 0.1 gives 0.1, 2.0 gives 2
    // and 1e20 gives 1e+20, all well within 32 bytes.
    std::snprintf(text, sizeof text, "%.15g", value);
    _members += text;
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, bool value) {
    addKey(key);
    _members += value ? "true" : "false";
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, const std::string& value) {
    addKey(key);
    _members += jsonQuoted(value);
    return *this;
}

JsonLine& JsonLine::add(const std::string& key, const JsonLine& object) {
    addKey(key);
    _members += object.str();
    return *this;
}

void JsonLine::addKey(const std::string& key) {
    // The comma separates this member from the one before it; the first member gets none, and an
    // object with no members stays {}.
    if (!_members.empty()) {
        _members += ",";
    }
    _members += jsonQuoted(key);
    _members += ":";
}

JsonLine textsObject(const std::map<std::string, std::string>& texts) {
    JsonLine object;
    // std::map iterates in ascending key order, so the object's keys come out sorted.
    for (const auto& [key, value] : texts) {
        object.add(key, value);
    }
    return object;
}

std::string jsonQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (const char character : text) {
        const auto byte = static_cast<unsigned char>(character);
        switch (character) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                    quoted += escaped;
                } else {
                    quoted += character;
                }
        }
    }
    quoted += "\"";
    return quoted;
}

bool appendLine(const std::string& path, const std::string& line, std::string* error) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code made;
    // A bare file name has an empty parent, so no folder is made and `made` stays clear.
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, made);
    }
    if (made) {
        *error = "cannot make " + folder.string() + ": " + made.message();
        return false;
    }
    // Mode "a" creates the file when it is missing and always writes at its end.
    FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fprintf(file, "%s\n", line.c_str()) >= 0;
    // The close is checked too, because buffered output is flushed there and a write error may
    // only show up then.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace host
