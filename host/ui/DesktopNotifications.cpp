/*
 * Keeps the reminder schedule in memory and mirrors it to its file. The constructor loads the
 * file, and each method that changes the schedule saves the whole of it afterwards. deliverDue
 * moves due reminders out of the pending list, shows each one without waiting, and sets the badge
 * from the last one shown. Notifier failures are only logged, so a reminder that could not be
 * shown is still dropped.
 */
#include "host/ui/DesktopNotifications.h"

#include <algorithm>

#include "host/log/PlatformLog.h"
#include "host/storage/AtomicFile.h"
#include "host/storage/RegularFile.h"
#include "host/ui/ChildProcess.h"

namespace host {

namespace {

// A schedule holds a handful of reminders; anything much larger is not one.
constexpr size_t kMaxScheduleBytes = 1 << 20;

}  // namespace

DesktopNotifications::DesktopNotifications(std::string path, std::string applicationName,
                                           std::string notifier)
    : _path(std::move(path)), _applicationName(std::move(applicationName)), _notifier(std::move(notifier)) {
    load();
}

void DesktopNotifications::schedule(const LocalNotification& notification) {
    _schedule.pending.push_back(notification);
    save();
}

void DesktopNotifications::cancelAll() {
    if (_schedule.pending.empty()) {
        return;
    }
    _schedule.pending.clear();
    save();
}

void DesktopNotifications::setBadgeNumber(int number) {
    if (number == _schedule.badgeNumber) {
        return;
    }
    _schedule.badgeNumber = number;
    save();
}

void DesktopNotifications::deliverDue(double now) {
    std::vector<LocalNotification>& pending = _schedule.pending;
    // stable_partition keeps the reminders still in the future at the front, in their order; those
    // with fireDate at or before now end up from due onwards.
    const auto due = std::stable_partition(
        pending.begin(), pending.end(), [now](const LocalNotification& each) { return each.fireDate > now; });
    if (due == pending.end()) {
        return;
    }
    std::vector<LocalNotification> delivered(due, pending.end());
    pending.erase(due, pending.end());
    // Reminders are shown oldest first, so the badge ends at the latest one's number: due at 10
    // (badge 1) and at 20 (badge 2) leaves 2.
    std::stable_sort(
        delivered.begin(), delivered.end(),
        [](const LocalNotification& a, const LocalNotification& b) { return a.fireDate < b.fireDate; });
    for (const LocalNotification& notification : delivered) {
        show(notification);
        _schedule.badgeNumber = notification.applicationIconBadgeNumber;
    }
    save();
}

void DesktopNotifications::show(const LocalNotification& notification) {
    std::string error;
    if (!startProgram(
            {_notifier, "--app-name=" + _applicationName, "--", _applicationName, notification.alertBody},
            &error)) {
        platformLog("reminder \"%s\" not shown: %s", notification.alertBody.c_str(), error.c_str());
    }
}

void DesktopNotifications::load() {
    removeUnfinishedWrites(_path);
    std::string contents;
    std::string problem;
    const FileRead read = readRegularFile(_path, kMaxScheduleBytes, &contents, &problem);
    // Any result other than Read or Failed starts the schedule empty without a log line; a parse
    // failure leaves _schedule untouched, since parse assigns only on success.
    if (read == FileRead::Read && !NotificationSchedule::parse(contents, &_schedule, &problem)) {
        platformLog("reminders: %s is damaged (%s); starting with none", _path.c_str(), problem.c_str());
    } else if (read == FileRead::Failed) {
        platformLog("reminders: cannot read %s (%s); starting with none", _path.c_str(), problem.c_str());
    }
}

void DesktopNotifications::save() {
    writeFileAtomically(_path, _schedule.serialize());
}

}  // namespace host
