#pragma once

#include <string>
#include <utility>
#include <vector>

namespace host {

// A reminder the platform shows the player at a set time, even while the
// application is not in front. Desktop notifications play the desktop's own
// sound.
struct LocalNotification {
    // Seconds since 1970 on the platform's clock.
    double fireDate = 0.0;
    std::string alertBody;
    // The button that opens the application.
    std::string alertAction;
    // The number the application's badge shows once it is delivered.
    int applicationIconBadgeNumber = 0;
    std::vector<std::pair<std::string, std::string>> userInfo;

    bool operator==(const LocalNotification& other) const {
        return fireDate == other.fireDate && alertBody == other.alertBody &&
               alertAction == other.alertAction &&
               applicationIconBadgeNumber == other.applicationIconBadgeNumber && userInfo == other.userInfo;
    }
};

// The application's pending reminders and its badge.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;
    virtual int badgeNumber() const = 0;
    virtual void setBadgeNumber(int number) = 0;
    // Shows the player the reminders due by `now` (seconds since 1970) and
    // forgets them; the platform calls it while the application is in the
    // background.
    virtual void deliverDue(double now) = 0;
};

}  // namespace host
