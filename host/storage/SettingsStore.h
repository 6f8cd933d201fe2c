#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/storage/PropertyList.h"

namespace host {

// The persistent key-value store that stands in for the phone's standard user
// defaults. The engine's UserDefault, the game's settings and the review
// counter all keep their values in the one standard store.
//
// The values live in a property-list file, read when the store is made and
// written by `synchronize`, atomically: after a crash the file holds either
// the values of the last completed `synchronize` or those of the one before.
// A file that cannot be read is logged and set aside next to itself (renamed
// with ".damaged-" and the time), and the store starts from the defaults.
// Main thread only.
class SettingsStore {
public:
    static constexpr const char* kFileName = "defaults.plist";
    // Answered from the environment (PreferredLanguages.h) until a value is stored.
    static constexpr const char* kLanguagesKey = "AppleLanguages";

    // The standard store, in settingsFolder()/defaults.plist, made on first use.
    static SettingsStore& standard();
    // Writes the standard store's unsaved changes and forgets it; the next
    // `standard` reads the file again, from the folders the environment names
    // then.
    static void resetStandard();

    explicit SettingsStore(std::string path);

    bool hasObjectForKey(const std::string& key) const;
    // The stored object read as a boolean: a number is true when it is not
    // zero, a text when it starts (after blanks, a sign and zeros) with Y, y,
    // T, t or a digit 1-9. Nothing when there is no object or it is a list.
    std::optional<bool> boolForKey(const std::string& key) const;
    // The stored object read as an integer: a boolean gives 0 or 1, a real
    // its whole part, a text its leading decimal integer (0 when none).
    std::optional<int64_t> integerForKey(const std::string& key) const;
    // The strings of a stored array, in order; other elements are skipped.
    std::vector<std::string> stringArrayForKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInteger(const std::string& key, int64_t value);

    // Writes the values to the file when they have changed since the last
    // write. False, logged, when the file could not be written.
    bool synchronize();

    const std::string& getPath() const { return _path; }

private:
    const PlistObject* objectForKey(const std::string& key) const;
    void set(const std::string& key, PlistObject value);
    void load();
    void setAside(const std::string& reason);

    std::string _path;
    std::map<std::string, PlistObject> _values;
    // Values answered when nothing is stored under their key; never written.
    std::map<std::string, PlistObject> _registered;
    bool _dirty = false;
};

}  // namespace host
