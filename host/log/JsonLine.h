#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace host {

// One JSON object on one line, built key by key in the order given.
class JsonLine {
public:
    JsonLine& add(const std::string& key, int64_t value);
    JsonLine& add(const std::string& key, int value) { return add(key, static_cast<int64_t>(value)); }
    // Written with 15 significant digits; non-finite numbers become null.
    JsonLine& add(const std::string& key, double value);
    JsonLine& add(const std::string& key, bool value);
    JsonLine& add(const std::string& key, const std::string& value);
    JsonLine& add(const std::string& key, const char* value) { return add(key, std::string(value)); }
    // A nested object.
    JsonLine& add(const std::string& key, const JsonLine& object);

    // The object, without a newline.
    std::string str() const { return "{" + _members + "}"; }

private:
    void addKey(const std::string& key);

    std::string _members;
};

// An object of the texts, keys in order.
JsonLine textsObject(const std::map<std::string, std::string>& texts);

// A JSON string literal: quotes, backslashes and control characters escaped,
// other bytes (UTF-8) as they are.
std::string jsonQuoted(const std::string& text);

// Appends the line and a newline to the file, making its folder first. False,
// with the reason in `error`, when that fails.
bool appendLine(const std::string& path, const std::string& line, std::string* error);

}  // namespace host
