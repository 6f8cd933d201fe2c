/*
 * Keeps the two built-in phone profiles as function-local statics, so the references handed out
 * stay valid, and looks them up by name.
 */
#include "host/ui/DeviceProfile.h"

namespace host {

const DeviceProfile& DeviceProfile::fourInchPhone() {
    static const DeviceProfile profile{"4-inch", {568.0f, 320.0f}, 2.0f, UserInterfaceIdiom::Phone};
    return profile;
}

const DeviceProfile& DeviceProfile::threeAndAHalfInchPhone() {
    static const DeviceProfile profile{"3.5-inch", {480.0f, 320.0f}, 2.0f, UserInterfaceIdiom::Phone};
    return profile;
}

const DeviceProfile* DeviceProfile::named(const std::string& name) {
    // Only these two names match, compared exactly and case-sensitively.
    for (const DeviceProfile* profile : {&fourInchPhone(), &threeAndAHalfInchPhone()}) {
        if (profile->name == name) {
            return profile;
        }
    }
    return nullptr;
}

}  // namespace host
