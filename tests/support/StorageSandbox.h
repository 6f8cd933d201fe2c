#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// Points the resource folder ($TESSERA_RESOURCES) and the XDG data, cache and
// config folders at one temporary folder for the whole test process, and
// empties it before and after every test. The standard settings store is
// forgotten around every test, so each test starts from a fresh file.
class StorageSandbox : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The temporary folder; removed when the process exits.
    static const std::string& root();
    static std::string resourceFolder() { return root() + "/resources"; }
    static std::string documentsFolder() { return root() + "/data/tessera"; }
    static std::string cachesFolder() { return root() + "/cache/tessera"; }
    static std::string settingsFile() { return root() + "/config/tessera/defaults.plist"; }

    // Writes the file, making its folders, and returns its path.
    static std::string writeFile(const std::string& path, const std::string& contents);
    // The file's bytes, or the empty string when it cannot be read.
    static std::string readFile(const std::string& path);
    static bool exists(const std::string& path);

private:
    static void empty();
};

// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
public:
    // A null value unsets the variable.
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string _name;
    std::string _saved;
    bool _wasSet;
};

}  // namespace testing_support
