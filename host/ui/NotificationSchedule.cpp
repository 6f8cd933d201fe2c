/*
 * Converts the schedule to and from a property list tree. serialize builds a dictionary of the
 * badge and an array of reminder dictionaries and writes it as XML. parse checks every field's
 * kind and range before accepting anything, and builds into a fresh schedule that it assigns only
 * at the end, so a rejected file leaves the caller's schedule as it was. Unknown keys are ignored.
 */
#include "host/ui/NotificationSchedule.h"

#include <cmath>
#include <limits>

#include "host/storage/PropertyList.h"

namespace host {

namespace {

constexpr const char* kBadgeKey = "badge";
constexpr const char* kRemindersKey = "reminders";
constexpr const char* kFireDateKey = "fire_date";
constexpr const char* kBodyKey = "body";
constexpr const char* kActionKey = "action";
constexpr const char* kUserInfoKey = "user_info";

// Finds the first entry with that key, so a later duplicate is never seen; a first entry of the
// wrong kind gives null instead of searching on.
const PlistObject* member(const PlistObject& dictionary, const std::string& key, PlistObject::Kind kind) {
    for (const auto& [name, value] : dictionary.entries) {
        if (name == key) {
            return value.kind == kind ? &value : nullptr;
        }
    }
    return nullptr;
}

// A text of ours never holds a zero byte, which a property list could not keep.
bool isText(const std::string& text) {
    return text.find('\0') == std::string::npos;
}

const PlistObject* textMember(const PlistObject& dictionary, const std::string& key) {
    const PlistObject* text = member(dictionary, key, PlistObject::Kind::String);
    return text != nullptr && isText(text->string) ? text : nullptr;
}

bool readBadge(const PlistObject& dictionary, int* badge) {
    const PlistObject* number = member(dictionary, kBadgeKey, PlistObject::Kind::Integer);
    // Negative badges and badges above int's range are rejected, so the cast below cannot wrap: a
    // stored 3000000000 fails here.
    if (number == nullptr || number->integer < 0 || number->integer > std::numeric_limits<int>::max()) {
        return false;
    }
    *badge = static_cast<int>(number->integer);
    return true;
}

bool readUserInfo(const PlistObject& dictionary, LocalNotification* notification) {
    const PlistObject* userInfo = member(dictionary, kUserInfoKey, PlistObject::Kind::Dictionary);
    if (userInfo == nullptr) {
        return false;
    }
    for (const auto& [key, value] : userInfo->entries) {
        // Keys are checked too, and one bad pair rejects the whole reminder instead of being
        // skipped.
        if (value.kind != PlistObject::Kind::String || !isText(key) || !isText(value.string)) {
            return false;
        }
        notification->userInfo.emplace_back(key, value.string);
    }
    return true;
}

bool readReminder(const PlistObject& entry, LocalNotification* notification) {
    if (entry.kind != PlistObject::Kind::Dictionary) {
        return false;
    }
    const PlistObject* fireDate = member(entry, kFireDateKey, PlistObject::Kind::Real);
    const PlistObject* body = textMember(entry, kBodyKey);
    const PlistObject* action = textMember(entry, kActionKey);
    // Non-finite dates are refused; a NaN would compare false with every time.
    if (fireDate == nullptr || !std::isfinite(fireDate->real) || body == nullptr || action == nullptr) {
        return false;
    }
    notification->fireDate = fireDate->real;
    notification->alertBody = body->string;
    notification->alertAction = action->string;
    // The badge read here is the reminder's own key, checked by the same rule as the schedule's
    // badge.
    return readBadge(entry, &notification->applicationIconBadgeNumber) && readUserInfo(entry, notification);
}

PlistObject reminderObject(const LocalNotification& notification) {
    PlistObject userInfo = PlistObject::makeDictionary();
    for (const auto& [key, value] : notification.userInfo) {
        userInfo.entries.emplace_back(key, PlistObject::makeString(value));
    }
    PlistObject entry = PlistObject::makeDictionary();
    entry.entries.emplace_back(kFireDateKey, PlistObject::makeReal(notification.fireDate));
    entry.entries.emplace_back(kBodyKey, PlistObject::makeString(notification.alertBody));
    entry.entries.emplace_back(kActionKey, PlistObject::makeString(notification.alertAction));
    entry.entries.emplace_back(kBadgeKey, PlistObject::makeInteger(notification.applicationIconBadgeNumber));
    entry.entries.emplace_back(kUserInfoKey, std::move(userInfo));
    return entry;
}

}  // namespace

bool NotificationSchedule::parse(const std::string& bytes, NotificationSchedule* schedule,
                                 std::string* problem) {
    PlistObject root;
    if (!parsePlist(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), root, *problem)) {
        return false;
    }
    NotificationSchedule read;
    const PlistObject* reminders = member(root, kRemindersKey, PlistObject::Kind::Array);
    // Both the badge and the reminders array are required; an empty array is accepted.
    if (root.kind != PlistObject::Kind::Dictionary || reminders == nullptr ||
        !readBadge(root, &read.badgeNumber)) {
        *problem = "not a reminder schedule: it needs a badge number and a list of reminders";
        return false;
    }
    for (const PlistObject& entry : reminders->elements) {
        LocalNotification notification;
        if (!readReminder(entry, &notification)) {
            *problem = "reminder " + std::to_string(read.pending.size() + 1) +
                       " needs a fire date, a body, an action, a badge number and texts as its user info";
            return false;
        }
        read.pending.push_back(std::move(notification));
    }
    *schedule = std::move(read);
    return true;
}

std::string NotificationSchedule::serialize() const {
    PlistObject reminders = PlistObject::makeArray();
    for (const LocalNotification& notification : pending) {
        reminders.elements.push_back(reminderObject(notification));
    }
    PlistObject root = PlistObject::makeDictionary();
    root.entries.emplace_back(kBadgeKey, PlistObject::makeInteger(badgeNumber));
    root.entries.emplace_back(kRemindersKey, std::move(reminders));
    // Keys are written in a fixed order, badge first; parse does not depend on that order.
    return serializePlist(root, PlistFormat::Xml);
}

}  // namespace host
