/*
 * Keeps a flat list of registrations (owner, name, observer, id) under one recursive mutex and
 * delivers a posted name to each matching observer synchronously, in registration order. Posting
 * first snapshots the matching observers with their ids, then re-checks each id just before
 * calling it. A removal made during a delivery therefore takes effect at once, while an observer
 * added during a delivery does not hear the post in progress. Ids come from a counter that only
 * grows, so an observer removed and added again counts as a new registration.
 */
#include "host/app/NotificationCenter.h"

#include <algorithm>

namespace host {

const char* const kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

NotificationCenter& NotificationCenter::defaultCenter() {
    // Allocated once and never deleted, so the centre stays usable while other statics are being
    // destroyed.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::addObserver(const void* owner, const std::string& name, Observer observer) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // The same owner and name may be registered more than once; each registration gets its own id
    // and is called separately.
    _registrations.push_back(Registration{owner, name, std::move(observer), _nextId++});
}

void NotificationCenter::removeObserver(const void* owner) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    // An owner with no registrations leaves the list unchanged.
    _registrations.erase(std::remove_if(_registrations.begin(), _registrations.end(),
                                        [owner](const Registration& entry) { return entry.owner == owner; }),
                         _registrations.end());
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    _registrations.erase(std::remove_if(_registrations.begin(), _registrations.end(),
                                        [owner, &name](const Registration& entry) {
                                            return entry.owner == owner && entry.name == name;
                                        }),
                         _registrations.end());
}

void NotificationCenter::postNotification(const std::string& name) {
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    std::vector<std::pair<int, Observer>> listening;
    for (const Registration& entry : _registrations) {
        if (entry.name == name) {
            listening.emplace_back(entry.id, entry.observer);
        }
    }
    // An observer may remove another that has not heard this one yet.
    for (const auto& [id, observer] : listening) {
        // Matching by id rather than by the function itself, since std::function values cannot be
        // compared.
        if (isRegistered(id)) {
            observer();
        }
    }
}

bool NotificationCenter::isRegistered(int id) const {
    return std::any_of(_registrations.begin(), _registrations.end(),
                       [id](const Registration& entry) { return entry.id == id; });
}

}  // namespace host
