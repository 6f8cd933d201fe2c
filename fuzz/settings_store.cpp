// Reads arbitrary bytes as the settings file, the way the store does when
// the program starts: a file that cannot be read is set aside and the store
// starts from the defaults. Either way a value then stored and synchronised
// must be there when the file is read again.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "host/storage/SettingsStore.h"
#include "input_file.h"

namespace {

std::string settingsPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_file::makeFolder();
    settingsPath = input_file::pathOf(host::SettingsStore::kFileName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A file that was set aside is not kept.
    std::filesystem::remove_all(input_file::folder());
    std::filesystem::create_directories(input_file::folder());
    input_file::write(settingsPath, data, size);
    {
        host::SettingsStore store(settingsPath);
        store.hasObjectForKey("sound");
        store.boolForKey("sound");
        store.integerForKey("review_count");
        store.stringArrayForKey(host::SettingsStore::kLanguagesKey);
        store.setBool("fuzzed", true);
        if (!store.synchronize()) {
            __builtin_trap();
        }
    }
    if (host::SettingsStore(settingsPath).boolForKey("fuzzed") != std::optional<bool>(true)) {
        __builtin_trap();
    }
    return 0;
}
