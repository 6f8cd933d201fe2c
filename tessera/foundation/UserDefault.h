#pragma once

#include <string>

namespace tessera {

// The engine's boolean settings, kept in the platform's standard user
// defaults (host::SettingsStore). On the first read or write of a key, a value
// left for it in the older settings file "UserDefault.xml" of the Caches
// folder is moved into the store and removed from that file; once the file
// has no values left, the next lookup deletes it. Main thread only.
class UserDefault {
public:
    static UserDefault* getInstance();
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue);
    // Does not write to storage by itself: `flush` does.
    void setBoolForKey(const char* key, bool value);
    // Writes the user defaults to storage.
    void flush();

private:
    UserDefault() = default;

    // The legacy file's path is fixed once per process.
    static void initLegacyFilePath();

    static UserDefault* s_userDefault;
    static std::string s_legacyFilePath;
    static bool s_legacyFilePathInitialized;
};

}  // namespace tessera
