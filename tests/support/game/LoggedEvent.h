#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// One line of the event log, its fields as written (text without its quotes).
struct LoggedEvent {
    int64_t frame = 0;
    std::string name;
    std::map<std::string, std::string> fields;

    // The field, or "" when the line has none.
    std::string text(const std::string& key) const;
    // The field read as a whole number, or -999999 when the line has none.
    int64_t number(const std::string& key) const;
};

// The events of the log file, in order.
std::vector<LoggedEvent> readEventLog(const std::string& path);
// The events with that name, in order.
std::vector<LoggedEvent> eventsNamed(const std::vector<LoggedEvent>& events, const std::string& name);

}  // namespace testing_support
