// Reads arbitrary bytes as the legacy settings file, UserDefault.xml in the
// caches folder, the way the engine's user defaults do on the first read and
// write of each key, which move a value found there into the settings store
// and rewrite the file without it. (A key written twice in the file, which
// the old engine never did, gives its values one read after another, so no
// answer is checked here: only that reading never crashes or hangs.)

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "host/storage/SettingsStore.h"
#include "input_file.h"
#include "tessera/foundation/FileUtils.h"
#include "tessera/foundation/UserDefault.h"

namespace {

constexpr const char* kKeys[] = {"sound", "push", "has_1"};

std::string legacyPath;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    input_file::makeFolder();
    const std::string& folder = input_file::folder();
    setenv("XDG_CACHE_HOME", (folder + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (folder + "/data").c_str(), 1);
    legacyPath = folder + "/cache/tessera/UserDefault.xml";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tessera::UserDefault::destroyInstance();
    host::SettingsStore::resetStandard();
    // The settings moved by the input before are not kept.
    std::filesystem::remove_all(input_file::folder());
    std::filesystem::create_directories(std::filesystem::path(legacyPath).parent_path());
    input_file::write(legacyPath, data, size);
    tessera::UserDefault* userDefault = tessera::UserDefault::getInstance();
    for (const char* key : kKeys) {
        userDefault->getBoolForKey(key, true);
        userDefault->setBoolForKey(key, false);
        userDefault->getBoolForKey(key, true);
    }
    userDefault->flush();
    return 0;
}
