/*
 * Reads the event log back for tests. readObject scans one line, a flat object, into a map from
 * each key to its value's text. readEventLog applies it to each line in turn and lifts the frame
 * and the event name out of the map. The scanner knows only quoted strings and bare values that
 * end at a comma or a closing brace.
 */
#include "support/game/LoggedEvent.h"

#include <cstdlib>
#include <fstream>

namespace testing_support {

namespace {

// Returned by number when the line has no such field.
constexpr int64_t kNoNumber = -999999;

// A string literal as the event log writes it, from its opening quote;
// `position` ends after the closing quote.
std::string readQuoted(const std::string& line, size_t& position) {
    std::string text;
    for (++position; position < line.size() && line[position] != '"'; ++position) {
        // A backslash takes the next character: \n and \t become newline and tab, and any other
        // character, such as a quote or a backslash, stands for itself.
        if (line[position] == '\\' && position + 1 < line.size()) {
            ++position;
            const char escaped = line[position];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        } else {
            text += line[position];
        }
    }
    // Steps past the closing quote. On a string with no closing quote, this leaves position one
    // past the end of the line.
    ++position;
    return text;
}

// The event log's lines are flat objects: "key":value pairs, the values
// strings, numbers or booleans.
std::map<std::string, std::string> readObject(const std::string& line) {
    std::map<std::string, std::string> fields;
    size_t position = line.find('"');
    while (position != std::string::npos && position < line.size()) {
        const std::string key = readQuoted(line, position);
        // Skips the colon after the key.
        ++position;
        std::string value;
        if (position < line.size() && line[position] == '"') {
            value = readQuoted(line, position);
        } else {
            // A bare value such as 42 or true runs up to the next comma or brace. With neither
            // left, it takes the rest of the line and position becomes npos, which ends the loop.
            const size_t end = line.find_first_of(",}", position);
            value = line.substr(position, end - position);
            position = end;
        }
        // A repeated key keeps its last value.
        fields[key] = value;
        position = line.find('"', position);
    }
    return fields;
}

}  // namespace

std::string LoggedEvent::text(const std::string& key) const {
    auto found = fields.find(key);
    return found != fields.end() ? found->second : "";
}

int64_t LoggedEvent::number(const std::string& key) const {
    auto found = fields.find(key);
    // strtoll reads only leading digits: "12abc" gives 12, and "true" or any other non-numeric
    // text gives 0.
    return found != fields.end() ? std::strtoll(found->second.c_str(), nullptr, 10) : kNoNumber;
}

std::vector<LoggedEvent> readEventLog(const std::string& path) {
    std::vector<LoggedEvent> events;
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) {
        LoggedEvent event;
        event.fields = readObject(line);
        // A line with no frame field gets -999999 as its frame.
        event.frame = event.number("frame");
        event.name = event.text("event");
        events.push_back(std::move(event));
    }
    return events;
}

std::vector<LoggedEvent> eventsNamed(const std::vector<LoggedEvent>& events, const std::string& name) {
    std::vector<LoggedEvent> found;
    for (const LoggedEvent& event : events) {
        if (event.name == name) {
            found.push_back(event);
        }
    }
    return found;
}

}  // namespace testing_support
