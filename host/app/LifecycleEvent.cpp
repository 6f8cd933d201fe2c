/*
 * Maps each life-cycle event to its hyphenated name and back through one shared table, so both
 * directions always agree on the same five pairs.
 */
#include "host/app/LifecycleEvent.h"

namespace host {

namespace {

struct NamedEvent {
    LifecycleEvent event;
    const char* name;
};

constexpr NamedEvent kNames[] = {
    {LifecycleEvent::BecomeActive, "become-active"},
    {LifecycleEvent::ResignActive, "resign-active"},
    {LifecycleEvent::EnterBackground, "enter-background"},
    {LifecycleEvent::EnterForeground, "enter-foreground"},
    {LifecycleEvent::MemoryWarning, "memory-warning"},
};

}  // namespace

const char* lifecycleEventName(LifecycleEvent event) {
    for (const NamedEvent& named : kNames) {
        if (named.event == event) {
            return named.name;
        }
    }
    // An event missing from the table yields an empty string, never a null pointer.
    return "";
}

bool lifecycleEventNamed(const std::string& name, LifecycleEvent* event) {
    for (const NamedEvent& named : kNames) {
        if (name == named.name) {
            *event = named.event;
            return true;
        }
    }
    // On an unknown name `*event` is left untouched, so callers must check the result before
    // reading it.
    return false;
}

}  // namespace host
