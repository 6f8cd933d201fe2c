/*
 * Gives the whole process one temporary folder, made on first use, and points the resource and XDG
 * environment variables at subfolders of it; the folder is removed at exit. Each test empties it
 * and resets the standard settings store on both set-up and tear-down, so no file carries over
 * between tests. ScopedEnvironment sets or unsets a variable and restores its earlier state when
 * destroyed.
 */
#include "support/StorageSandbox.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "host/storage/SettingsStore.h"
#include "support/FileContents.h"

namespace testing_support {

namespace {

std::string makeRoot() {
    const char* temporary = std::getenv("TMPDIR");
    // TMPDIR is used only when it is an absolute path; otherwise /tmp.
    std::string pattern = std::string(temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp") +
                          "/tessera-storage-XXXXXX";
    // mkdtemp replaces the X's in place in the string's buffer, so pattern becomes the made
    // folder's name.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary folder");
    }
    setenv("TESSERA_RESOURCES", (pattern + "/resources").c_str(), 1);
    setenv("XDG_DATA_HOME", (pattern + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (pattern + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
    return pattern;
}

void removeRoot();

// Never destroyed: the exit handler that removes the folder needs its name.
const std::string& sandboxRoot() {
    // The lambda runs once, on the first call, which is also when the environment variables get
    // set.
    static const std::string* root = [] {
        auto* made = new std::string(makeRoot());
        std::atexit(removeRoot);
        return made;
    }();
    return *root;
}

void removeRoot() {
    std::error_code ignored;
    // Errors go into ignored, so removal at exit cannot throw.
    std::filesystem::remove_all(sandboxRoot(), ignored);
}

}  // namespace

const std::string& StorageSandbox::root() {
    return sandboxRoot();
}

void StorageSandbox::SetUp() {
    host::SettingsStore::resetStandard();
    empty();
}

void StorageSandbox::TearDown() {
    host::SettingsStore::resetStandard();
    empty();
}

void StorageSandbox::empty() {
    for (const auto& entry : std::filesystem::directory_iterator(root())) {
        std::filesystem::remove_all(entry.path());
    }
    // resourceFolder is recreated so that it exists after every emptying.
    std::filesystem::create_directories(resourceFolder());
}

std::string StorageSandbox::writeFile(const std::string& path, const std::string& contents) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // A failed open or write throws, naming the path.
    if (!file) {
        throw std::runtime_error("cannot write " + path);
    }
    return path;
}

std::string StorageSandbox::readFile(const std::string& path) {
    return fileContents(path);
}

bool StorageSandbox::exists(const std::string& path) {
    std::error_code ignored;
    // An error while checking reads as false rather than throwing.
    return std::filesystem::exists(path, ignored);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : _name(name) {
    const char* saved = std::getenv(name);
    _wasSet = saved != nullptr;
    if (_wasSet) {
        _saved = saved;
    }
    if (value != nullptr) {
        setenv(name, value, 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (_wasSet) {
        setenv(_name.c_str(), _saved.c_str(), 1);
    } else {
        unsetenv(_name.c_str());
    }
}

}  // namespace testing_support
