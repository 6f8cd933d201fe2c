#pragma once

#include <string>

#include "host/ui/LocalNotifications.h"
#include "host/ui/NotificationSchedule.h"

namespace host {

// Reminders on the desktop: the schedule and the badge are kept in a file
// (rewritten atomically on every change), so they outlast the run, and a
// reminder due while the application is in the background becomes a desktop
// notification, through the desktop's notifier (notify-send) with the
// application's name as its summary and the reminder's body as its text.
// A file that cannot be read is logged and the schedule starts empty.
class DesktopNotifications : public LocalNotifications {
public:
    DesktopNotifications(std::string path, std::string applicationName, std::string notifier = "notify-send");

    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;
    int badgeNumber() const override { return _schedule.badgeNumber; }
    void setBadgeNumber(int number) override;
    void deliverDue(double now) override;

    const std::vector<LocalNotification>& pending() const { return _schedule.pending; }

private:
    void load();
    void save();
    void show(const LocalNotification& notification);

    std::string _path;
    std::string _applicationName;
    std::string _notifier;
    NotificationSchedule _schedule;
};

}  // namespace host
