#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace host {

// The application's notification centre: observers named by an owner hear
// the notifications posted under a name. A notification is delivered at once,
// on the thread that posts it; once removeObserver has returned, the removed
// observer is never called again. Safe from any thread.
class NotificationCenter {
public:
    using Observer = std::function<void()>;

    static NotificationCenter& defaultCenter();

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    void addObserver(const void* owner, const std::string& name, Observer observer);
    // Every observer of the owner.
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const std::string& name);
    void postNotification(const std::string& name);

private:
    struct Registration {
        const void* owner;
        std::string name;
        Observer observer;
        int id;
    };

    bool isRegistered(int id) const;

    // Held while observers run, so that a removal from another thread waits
    // for a delivery in progress; recursive for observers that add or remove.
    mutable std::recursive_mutex _mutex;
    std::vector<Registration> _registrations;
    int _nextId = 1;
};

// The application's life-cycle events as notifications, for observers other
// than the application's delegate.
extern const char* const kApplicationWillResignActiveNotification;
extern const char* const kApplicationDidBecomeActiveNotification;
extern const char* const kApplicationWillTerminateNotification;

}  // namespace host
