/*
 * Checks UserDefault's bool settings against the platform settings store and an XML file in the
 * caches folder. Each test runs in a storage sandbox, and restart destroys the UserDefault and
 * FileUtils singletons and resets the standard store, so reads after it come from disk. Reading a
 * key looks in the XML file first. A value found there moves into the store and is saved, and its
 * element is taken out of the file. A file left with no elements is deleted at the next lookup.
 */
#include "tessera/foundation/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "host/storage/SettingsStore.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "tessera/foundation/FileUtils.h"

using host::SettingsStore;
using tessera::UserDefault;
using testing_support::StdoutCapture;

namespace {

class UserDefaultTest : public testing_support::StorageSandbox {
protected:
    void SetUp() override {
        StorageSandbox::SetUp();
        restart();
    }

    void TearDown() override {
        // Tears down in the reverse order of SetUp: singletons first, then the sandbox.
        UserDefault::destroyInstance();
        tessera::FileUtils::destroyInstance();
        StorageSandbox::TearDown();
    }

    // As a new run of the program would find things: unsaved values are
    // lost, the engine's objects are made again.
    void restart() {
        UserDefault::destroyInstance();
        tessera::FileUtils::destroyInstance();
        host::SettingsStore::resetStandard();
        userDefault = UserDefault::getInstance();
    }

    // The XML file whose values lookups move into the store.
    static std::string legacyFile() { return cachesFolder() + "/UserDefault.xml"; }

    // What the settings file on disk holds for the key.
    static std::optional<bool> savedBool(const char* key) {
        // Opens a separate store on the settings file, so it sees only what was saved and not
        // unsaved values held in the standard store.
        return SettingsStore(settingsFile()).boolForKey(key);
    }

    UserDefault* userDefault = nullptr;
};

TEST_F(UserDefaultTest, WithNothingStoredTheDefaultIsAnsweredAndNothingIsCreated) {
    EXPECT_TRUE(userDefault->getBoolForKey("sound", true));
    EXPECT_FALSE(userDefault->getBoolForKey("has_1", false));
    // After the reset neither file exists, so answering defaults wrote nothing.
    SettingsStore::resetStandard();
    EXPECT_FALSE(exists(settingsFile()));
    EXPECT_FALSE(exists(legacyFile()));
}

TEST_F(UserDefaultTest, FlushedSettingsSurviveARestart) {
    userDefault->setBoolForKey("sound", false);
    userDefault->setBoolForKey("has_stage_3", true);
    EXPECT_FALSE(userDefault->getBoolForKey("sound", true));
    // Without this flush, restart would lose both values.
    userDefault->flush();
    restart();
    EXPECT_FALSE(userDefault->getBoolForKey("sound", true));
    EXPECT_TRUE(userDefault->getBoolForKey("has_stage_3", false));
    EXPECT_EQ(savedBool("sound"), std::optional<bool>(false));
}

TEST_F(UserDefaultTest, ANullKeyAnswersTheDefaultAndStoresNothing) {
    // A legacy value for sound exists, yet a null key still answers the default and leaves the
    // file byte for byte.
    writeFile(legacyFile(), "<userDefaultRoot><sound>false</sound></userDefaultRoot>");
    EXPECT_TRUE(userDefault->getBoolForKey(nullptr, true));
    StdoutCapture capture;
    userDefault->setBoolForKey(nullptr, false);
    EXPECT_NE(capture.finish().find("a null key"), std::string::npos);
    EXPECT_EQ(readFile(legacyFile()), "<userDefaultRoot><sound>false</sound></userDefaultRoot>");
}

std::string withoutBlanks(std::string text) {
    // isspace gets the char cast to unsigned char, because passing it a negative char value is
    // undefined behaviour.
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
               text.end());
    return text;
}

// The first read of a key moves its value from the legacy file into the
// store, saves the store and removes the element from the legacy file.
TEST_F(UserDefaultTest, TheFirstReadMovesALegacyValueIntoTheStore) {
    struct Case {
        const char* name;
        std::string legacy;
        const char* key;
        bool defaultValue;
        bool expected;
        std::optional<bool> saved;
        std::optional<std::string> legacyAfter;  // blanks left out; nothing: the file is gone
        const char* logged;
    };
    // The rows cover several outcomes. Only the exact, case-sensitive text true reads as true, so
    // TRUE reads as false. An empty or missing element answers the default and saves nothing. A
    // root with no elements deletes the file. Unreadable files are logged and left as they are.
    const Case cases[] = {
        {"false moved", "<userDefaultRoot><sound>false</sound><push>true</push></userDefaultRoot>", "sound",
         true, false, false, "<userDefaultRoot><push>true</push></userDefaultRoot>", ""},
        {"true moved", "<userDefaultRoot><sound>false</sound><push>true</push></userDefaultRoot>", "push",
         false, true, true, "<userDefaultRoot><sound>false</sound></userDefaultRoot>", ""},
        {"exact comparison", "<r><sound>TRUE</sound><push>true</push></r>", "sound", true, false, false,
         "<r><push>true</push></r>", ""},
        {"element without text", "<r><sound/><push>true</push></r>", "sound", true, true, std::nullopt,
         "<r><push>true</push></r>", ""},
        {"key not in the file", "<r><push>true</push></r>", "sound", true, true, std::nullopt,
         "<r><push>true</push></r>", ""},
        {"root without elements", "<r>left over</r>", "sound", false, false, std::nullopt, std::nullopt, ""},
        {"empty file", "", "sound", true, true, std::nullopt, "", "tessera: can not read xml file\n"},
        {"no root element", "just text", "sound", true, true, std::nullopt, "justtext",
         "tessera: read root node error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sandbox per row, so no file or stored value from an earlier row remains.
        StorageSandbox::TearDown();
        StorageSandbox::SetUp();
        restart();
        writeFile(legacyFile(), c.legacy);

        StdoutCapture capture;
        EXPECT_EQ(userDefault->getBoolForKey(c.key, c.defaultValue), c.expected);
        EXPECT_EQ(capture.finish(), c.logged);

        EXPECT_EQ(savedBool(c.key), c.saved);
        ASSERT_EQ(exists(legacyFile()), c.legacyAfter.has_value());
        if (c.legacyAfter) {
            EXPECT_EQ(withoutBlanks(readFile(legacyFile())), *c.legacyAfter);
        }
        // Moved once: from now on the store answers.
        StdoutCapture again;
        // The second lookup runs under its own capture, whose output is not compared; only its
        // answer must match.
        EXPECT_EQ(userDefault->getBoolForKey(c.key, c.defaultValue), c.expected);
        again.finish();
    }
}

// Testing a pipe by opening it used to hold the launch for ever.
TEST_F(UserDefaultTest, APipeInPlaceOfTheLegacyFileIsLoggedAndLeftAlone) {
    std::filesystem::create_directories(cachesFolder());
    // Puts a FIFO at the legacy path. The test expects lookups to return, one log line for all
    // three calls, answers coming from the store, and the pipe left in place.
    ASSERT_EQ(mkfifo(legacyFile().c_str(), 0600), 0);
    StdoutCapture capture;
    EXPECT_TRUE(userDefault->getBoolForKey("sound", true));
    userDefault->setBoolForKey("sound", false);
    EXPECT_FALSE(userDefault->getBoolForKey("sound", true));
    EXPECT_EQ(capture.finish(), "tessera: UserDefault: " + legacyFile() +
                                    " is not a regular file; no settings are taken from it\n");
    EXPECT_TRUE(exists(legacyFile()));
}

TEST_F(UserDefaultTest, ALegacyValueReplacesOneAlreadyStored) {
    // The stored true is saved to disk first; the legacy false still wins on the next read and is
    // saved over it.
    userDefault->setBoolForKey("sound", true);
    userDefault->flush();
    writeFile(legacyFile(), "<userDefaultRoot><sound>false</sound></userDefaultRoot>");
    EXPECT_FALSE(userDefault->getBoolForKey("sound", true));
    EXPECT_EQ(savedBool("sound"), std::optional<bool>(false));
}

TEST_F(UserDefaultTest, WritingAKeyDropsItsLegacyValue) {
    writeFile(legacyFile(), "<userDefaultRoot><sound>false</sound><push>false</push></userDefaultRoot>");
    // Writing a key takes its element out of the legacy file at once and keeps the other keys.
    userDefault->setBoolForKey("sound", true);
    std::string legacy = readFile(legacyFile());
    EXPECT_EQ(legacy.find("<sound>"), std::string::npos) << legacy;
    EXPECT_NE(legacy.find("<push>false</push>"), std::string::npos) << legacy;
    EXPECT_TRUE(userDefault->getBoolForKey("sound", false));
}

TEST_F(UserDefaultTest, TheLegacyFileIsDeletedAtTheLookupAfterItsLastValueMoved) {
    writeFile(legacyFile(), "<userDefaultRoot><sound>false</sound></userDefaultRoot>");
    EXPECT_FALSE(userDefault->getBoolForKey("sound", true));
    // The file stays while it holds an empty root, and a lookup of any other key then deletes it.
    EXPECT_TRUE(exists(legacyFile()));
    EXPECT_TRUE(userDefault->getBoolForKey("push", true));
    EXPECT_FALSE(exists(legacyFile()));
}

// Each lookup parses the legacy file; the parsed document must be freed also
// when the key is not there (LeakSanitizer checks this test's process).
TEST_F(UserDefaultTest, LookupsOfKeysMissingFromTheLegacyFileKeepIt) {
    const std::string legacy = "<userDefaultRoot><push>true</push></userDefaultRoot>";
    writeFile(legacyFile(), legacy);
    // Fifty different missing keys, each lookup parsing the file once.
    for (int index = 0; index < 50; ++index) {
        EXPECT_FALSE(userDefault->getBoolForKey(("has_stage_" + std::to_string(index)).c_str(), false));
    }
    EXPECT_EQ(readFile(legacyFile()), legacy);
}

}  // namespace
