#pragma once

#include <string>
#include <vector>

#include "host/ui/LocalNotifications.h"

namespace host {

// The pending reminders and the badge as kept on disk between runs: an XML
// property list holding "badge" (an integer) and "reminders", an array of
// dictionaries with "fire_date" (a real, seconds since 1970), "body",
// "action", "badge" and "user_info" (a dictionary of texts).
struct NotificationSchedule {
    std::vector<LocalNotification> pending;
    int badgeNumber = 0;

    // False, with the reason, when the bytes are not such a property list.
    static bool parse(const std::string& bytes, NotificationSchedule* schedule, std::string* problem);
    std::string serialize() const;
};

}  // namespace host
