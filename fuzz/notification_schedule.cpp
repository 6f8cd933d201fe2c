// Reads arbitrary bytes as the kept reminder schedule. A schedule that was
// read must come back unchanged after it is written out and read again.

#include <cstdint>
#include <string>

#include "host/ui/NotificationSchedule.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::NotificationSchedule schedule;
    std::string problem;
    if (!host::NotificationSchedule::parse(std::string(reinterpret_cast<const char*>(data), size), &schedule,
                                           &problem)) {
        return 0;
    }
    host::NotificationSchedule again;
    if (!host::NotificationSchedule::parse(schedule.serialize(), &again, &problem) ||
        again.badgeNumber != schedule.badgeNumber || again.pending != schedule.pending) {
        __builtin_trap();
    }
    return 0;
}
