/*
 * Checks the folder helpers against the expected paths the sandbox fixture supplies: resource
 * lookup, the XDG data, cache and config folders with their HOME-based defaults, creation on first
 * request, and the existence test. ScopedEnvironment is used to set or unset one variable for the
 * length of a block, so cases do not see each other's values.
 */
#include "host/storage/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/StorageSandbox.h"

using testing_support::ScopedEnvironment;

namespace {

class Folders : public testing_support::StorageSandbox {};

TEST_F(Folders, ResourceLookupAnswersOnlyWhatTheResourceFolderHolds) {
    writeFile(resourceFolder() + "/attack.png", "top");
    writeFile(resourceFolder() + "/fonts/digits.png", "nested");
    struct Case {
        const char* fileName;
        const char* directory;
        const char* expected;  // under the resource folder; null for no path
    };
    // Only the exact directory matches: a file in fonts/ is not found with an empty directory, a
    // top-level file is not found under fonts/, and an empty file name gives no path.
    const Case cases[] = {
        {"attack.png", "", "/attack.png"}, {"digits.png", "fonts/", "/fonts/digits.png"},
        {"digits.png", "", nullptr},       {"attack.png", "fonts/", nullptr},
        {"missing.png", "", nullptr},      {"", "fonts/", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.directory) + c.fileName);
        // A null expectation becomes the empty string, which is the result pathForResource must
        // give when nothing matches.
        std::string expected = c.expected != nullptr ? resourceFolder() + c.expected : "";
        EXPECT_EQ(host::pathForResource(c.fileName, c.directory), expected);
    }
}

TEST_F(Folders, AResourceFolderGivenRelativelyIsMadeAbsolute) {
    // The working directory is process-wide, so it is saved and set back after the block so later
    // tests do not run from the sandbox.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root());
    {
        ScopedEnvironment resources("TESSERA_RESOURCES", "resources/");
        // With the sandbox root as the working directory, the relative value must resolve to the
        // fixture's absolute resource folder.
        EXPECT_EQ(host::resourceFolder(), resourceFolder());
    }
    std::filesystem::current_path(previous);
}

TEST_F(Folders, TheXdgFoldersFollowTheEnvironmentWithTheirDefaults) {
    const std::string home = root() + "/home";
    const std::string elsewhere = root() + "/elsewhere";
    ScopedEnvironment homeVariable("HOME", home.c_str());
    struct Case {
        const char* variable;
        std::optional<std::string> value;
        std::string (*folder)();
        std::string expected;
    };
    // For XDG_DATA_HOME an unset, empty or relative value all fall back to the folder under HOME;
    // only an absolute value is used, with the application folder appended.
    const Case cases[] = {
        {"XDG_DATA_HOME", std::nullopt, host::documentsFolder, home + "/.local/share/tessera"},
        {"XDG_DATA_HOME", "", host::documentsFolder, home + "/.local/share/tessera"},
        {"XDG_DATA_HOME", "relative/data", host::documentsFolder, home + "/.local/share/tessera"},
        {"XDG_DATA_HOME", elsewhere + "/data", host::documentsFolder, elsewhere + "/data/tessera"},
        {"XDG_CACHE_HOME", std::nullopt, host::cachesFolder, home + "/.cache/tessera"},
        {"XDG_CACHE_HOME", elsewhere + "/cache", host::cachesFolder, elsewhere + "/cache/tessera"},
        {"XDG_CONFIG_HOME", std::nullopt, host::settingsFolder, home + "/.config/tessera"},
        {"XDG_CONFIG_HOME", elsewhere + "/config", host::settingsFolder, elsewhere + "/config/tessera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value.value_or("(unset)"));
        // nullptr is passed for the unset cases.
        ScopedEnvironment variable(c.variable, c.value ? c.value->c_str() : nullptr);
        EXPECT_EQ(c.folder(), c.expected);
    }
}

TEST_F(Folders, DocumentsAndCachesExistOnceAsked) {
    // The folder is absent before the first call, so the is_directory checks that follow show that
    // asking for it creates it.
    EXPECT_FALSE(exists(documentsFolder()));
    EXPECT_EQ(host::documentsFolder(), documentsFolder());
    EXPECT_TRUE(std::filesystem::is_directory(documentsFolder()));
    EXPECT_EQ(host::cachesFolder(), cachesFolder());
    EXPECT_TRUE(std::filesystem::is_directory(cachesFolder()));
}

TEST_F(Folders, FileExistsForFilesAndFoldersOnly) {
    writeFile(root() + "/some/file", "x");
    EXPECT_TRUE(host::fileExists(root() + "/some/file"));
    // fileExists is true for a directory as well as for a regular file, and false for a missing
    // path or an empty one.
    EXPECT_TRUE(host::fileExists(root() + "/some"));
    EXPECT_FALSE(host::fileExists(root() + "/some/other"));
    EXPECT_FALSE(host::fileExists(""));
}

}  // namespace
