/*
 * Keeps a key-value settings map backed by a property-list file, with one lazily made process-wide
 * instance. Construction registers the environment's preferred languages as a fallback and then
 * loads the file. Reads look first in the stored values, then in the registered ones, and convert
 * the object found to the type asked for. Setters only change memory and mark the store dirty;
 * synchronize writes the stored values, never the registered ones, as an XML property list. A file
 * that is unreadable, unparsable or not a dictionary is renamed aside, and the store goes on
 * without its values.
 */
#include "host/storage/SettingsStore.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "host/log/Log.h"
#include "host/storage/AtomicFile.h"
#include "host/storage/Folders.h"
#include "host/storage/PreferredLanguages.h"
#include "host/storage/RegularFile.h"

namespace host {

namespace {

// Held here so that resetStandard can write it and drop it; the next standard() then builds a
// fresh one.
std::unique_ptr<SettingsStore> standardStore;

// UTC time as all digits: year, month and day, a dash, then hour, minute and second, so set-aside
// names sort by time.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// NSString's boolValue: blanks, then an optional sign and zeros are skipped.
bool textAsBool(const std::string& text) {
    // For " -007" the blanks, the sign and both zeros are skipped, and '7' gives true; for "0"
    // nothing is left, so the result is false.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) {
        ++at;
    }
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    while (at < text.size() && text[at] == '0') {
        ++at;
    }
    return at < text.size() && std::strchr("YyTt123456789", text[at]) != nullptr;
}

// NaN becomes 0 and out-of-range reals clamp to the int64 ends, because casting such a double is
// undefined; in range the cast truncates toward zero, so -2.7 gives -2.
int64_t realAsInteger(double real) {
    if (std::isnan(real)) {
        return 0;
    }
    if (real >= 9223372036854775807.0) {
        return INT64_MAX;
    }
    if (real <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<int64_t>(real);
}

}  // namespace

SettingsStore& SettingsStore::standard() {
    if (!standardStore) {
        standardStore = std::make_unique<SettingsStore>(settingsFolder() + "/" + kFileName);
    }
    return *standardStore;
}

void SettingsStore::resetStandard() {
    if (standardStore) {
        // Unsaved changes are written before the instance is dropped; if that write fails, the
        // changes are lost.
        standardStore->synchronize();
        standardStore.reset();
    }
}

SettingsStore::SettingsStore(std::string path) : _path(std::move(path)) {
    PlistObject languages = PlistObject::makeArray();
    for (std::string& language : preferredLanguages()) {
        languages.elements.push_back(PlistObject::makeString(std::move(language)));
    }
    // Set before load; a value stored under the same key, from the file or from a setter, is
    // answered instead.
    _registered[kLanguagesKey] = std::move(languages);
    load();
}

bool SettingsStore::hasObjectForKey(const std::string& key) const {
    return objectForKey(key) != nullptr;
}

std::optional<bool> SettingsStore::boolForKey(const std::string& key) const {
    const PlistObject* object = objectForKey(key);
    if (object == nullptr) {
        return std::nullopt;
    }
    switch (object->kind) {
        case PlistObject::Kind::Boolean:
            return object->boolean;
        case PlistObject::Kind::Integer:
            return object->integer != 0;
        case PlistObject::Kind::Real:
            return object->real != 0.0;
        case PlistObject::Kind::String:
            return textAsBool(object->string);
        default:
            return std::nullopt;
    }
}

std::optional<int64_t> SettingsStore::integerForKey(const std::string& key) const {
    const PlistObject* object = objectForKey(key);
    if (object == nullptr) {
        return std::nullopt;
    }
    switch (object->kind) {
        case PlistObject::Kind::Boolean:
            return object->boolean ? 1 : 0;
        case PlistObject::Kind::Integer:
            return object->integer;
        case PlistObject::Kind::Real:
            return realAsInteger(object->real);
        case PlistObject::Kind::String:
            // strtoll stops at the first non-digit and gives 0 when there is none, so "42abc"
            // gives 42; out of range it clamps to the long long limits.
            return static_cast<int64_t>(std::strtoll(object->string.c_str(), nullptr, 10));
        default:
            return std::nullopt;
    }
}

std::vector<std::string> SettingsStore::stringArrayForKey(const std::string& key) const {
    std::vector<std::string> strings;
    const PlistObject* object = objectForKey(key);
    // A missing key and a non-array both give an empty vector, the same as an empty array.
    if (object == nullptr || object->kind != PlistObject::Kind::Array) {
        return strings;
    }
    for (const PlistObject& element : object->elements) {
        if (element.kind == PlistObject::Kind::String) {
            strings.push_back(element.string);
        }
    }
    return strings;
}

void SettingsStore::setBool(const std::string& key, bool value) {
    set(key, PlistObject::makeBoolean(value));
}

void SettingsStore::setInteger(const std::string& key, int64_t value) {
    set(key, PlistObject::makeInteger(value));
}

bool SettingsStore::synchronize() {
    // Nothing has changed since the last successful write or since load, so the file is left as it
    // is.
    if (!_dirty) {
        return true;
    }
    PlistObject dictionary = PlistObject::makeDictionary();
    // _values is a std::map, so entries are written in key order, not in the order the file had.
    for (const auto& [key, value] : _values) {
        dictionary.entries.emplace_back(key, value);
    }
    if (!writePlistFile(dictionary, _path, PlistFormat::Xml)) {
        // _dirty stays set, so a later synchronize retries the write.
        return false;
    }
    _dirty = false;
    return true;
}

const PlistObject* SettingsStore::objectForKey(const std::string& key) const {
    auto stored = _values.find(key);
    if (stored != _values.end()) {
        return &stored->second;
    }
    auto registered = _registered.find(key);
    return registered != _registered.end() ? &registered->second : nullptr;
}

void SettingsStore::set(const std::string& key, PlistObject value) {
    _values[key] = std::move(value);
    _dirty = true;
}

void SettingsStore::load() {
    removeUnfinishedWrites(_path);
    std::string contents;
    std::string problem;
    // The settings file has no size cap; only parsePlist's depth and object limits bound what it
    // accepts.
    switch (readRegularFile(_path, kAnyFileSize, &contents, &problem)) {
        case FileRead::Missing:
            // With no file yet, the store starts from the registered values alone and nothing is
            // set aside.
            return;
        case FileRead::Failed:
            setAside(problem);
            return;
        case FileRead::Read:
            break;
    }
    PlistObject root;
    if (!parsePlist(reinterpret_cast<const unsigned char*>(contents.data()), contents.size(), root,
                    problem)) {
        setAside(problem);
        return;
    }
    if (root.kind != PlistObject::Kind::Dictionary) {
        setAside("it holds no dictionary");
        return;
    }
    // Entries are moved out of the parsed root; when the file repeats a key, the last value wins.
    for (auto& [key, value] : root.entries) {
        _values[key] = std::move(value);
    }
}

void SettingsStore::setAside(const std::string& reason) {
    std::string asidePath = _path + ".damaged-" + timestamp();
    // If the rename fails, the file stays in place, so the next load meets it again; either way
    // the store keeps none of its values.
    if (std::rename(_path.c_str(), asidePath.c_str()) != 0) {
        log("the settings file %s cannot be read (%s) nor set aside (%s); starting from the defaults",
            _path.c_str(), reason.c_str(), std::strerror(errno));
        return;
    }
    log("the settings file %s cannot be read (%s); set aside as %s, starting from the defaults",
        _path.c_str(), reason.c_str(), asidePath.c_str());
}

}  // namespace host
