#pragma once

#include <string>

namespace host {

// What the platform tells the application between launch and termination.
// The phone leaves as resign-active then enter-background, and comes back as
// enter-foreground then become-active.
enum class LifecycleEvent {
    BecomeActive,
    ResignActive,
    EnterBackground,
    EnterForeground,
    MemoryWarning,
};

// "become-active", "resign-active", "enter-background", "enter-foreground",
// "memory-warning".
const char* lifecycleEventName(LifecycleEvent event);
// False when the name is none of those.
bool lifecycleEventNamed(const std::string& name, LifecycleEvent* event);

}  // namespace host
