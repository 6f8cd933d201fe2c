/*
 * Tests the settings store, which keeps a dictionary in a property list file. Values set in memory
 * reach the disk only through synchronize, a new store reads them back, and standard and
 * resetStandard give the shared instance at the configured path. The cases cover how stored kinds
 * are read as booleans and integers, the environment as the fallback for the languages key, and
 * setting aside damaged or non-regular files. They also cover keeping changes after a failed
 * write, writing through a temporary file so a crash leaves the old file whole, and removing at
 * launch the temporary files of writes that were killed.
 */
#include "host/storage/SettingsStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/storage/PropertyList.h"
#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"

using host::PlistObject;
using host::SettingsStore;
using testing_support::ScopedEnvironment;
using testing_support::StdoutCapture;

namespace {

class SettingsStoreTest : public testing_support::StorageSandbox {
protected:
    // The entries next to the settings file whose names start with its own
    // and ".damaged-".
    std::vector<std::string> setAsideFiles() const {
        std::vector<std::string> found;
        // The result is empty when the settings folder does not exist, where directory_iterator
        // would otherwise throw.
        std::filesystem::path folder = std::filesystem::path(settingsFile()).parent_path();
        if (!std::filesystem::is_directory(folder)) {
            return found;
        }
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename().string().rfind("defaults.plist.damaged-", 0) == 0) {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

    // The names of everything beside the settings file, sorted.
    std::vector<std::string> neighbours() const {
        std::vector<std::string> names;
        const std::filesystem::path folder = std::filesystem::path(settingsFile()).parent_path();
        // This iterates without checking, so the settings folder must exist when it is called.
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().filename() != "defaults.plist") {
                names.push_back(entry.path().filename().string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(SettingsStoreTest, TheStandardStoreLivesInTheConfigFolder) {
    EXPECT_EQ(SettingsStore::standard().getPath(), settingsFile());
}

TEST_F(SettingsStoreTest, SynchronisedValuesSurviveARestartAndOthersDoNot) {
    {
        SettingsStore store(settingsFile());
        store.setBool("sound", false);
        store.setInteger("review_count", 4);
        ASSERT_TRUE(store.synchronize());
        // push is set after the last synchronize and the store is then destroyed without another,
        // so the restart shows that destruction writes nothing.
        store.setBool("push", false);
    }
    SettingsStore restarted(settingsFile());
    EXPECT_EQ(restarted.boolForKey("sound"), std::optional<bool>(false));
    EXPECT_EQ(restarted.integerForKey("review_count"), std::optional<int64_t>(4));
    EXPECT_FALSE(restarted.hasObjectForKey("push"));
    // A missing key gives nullopt, not false.
    EXPECT_EQ(restarted.boolForKey("push"), std::nullopt);
}

TEST_F(SettingsStoreTest, ResettingTheStandardStoreWritesItAndReadsItAgain) {
    SettingsStore::standard().setInteger("review_count", 2000);
    // resetStandard must write the pending value before it drops the instance, since the next
    // standard() reads from disk.
    SettingsStore::resetStandard();
    EXPECT_TRUE(exists(settingsFile()));
    EXPECT_EQ(SettingsStore::standard().integerForKey("review_count"), std::optional<int64_t>(2000));
}

TEST_F(SettingsStoreTest, ReadingCreatesNothing) {
    SettingsStore store(settingsFile());
    EXPECT_EQ(store.boolForKey("sound"), std::nullopt);
    // synchronize with nothing changed succeeds without creating the file.
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(exists(settingsFile()));
}

TEST_F(SettingsStoreTest, StoredObjectsAreReadAsBooleansAndIntegersLikeTheirPlatform) {
    struct Case {
        const char* key;
        PlistObject object;
        std::optional<bool> asBool;
        std::optional<int64_t> asInteger;
    };
    PlistObject list = PlistObject::makeArray();
    list.elements.push_back(PlistObject::makeString("en"));
    // A nonzero number is true, and a real becomes an integer truncated toward zero (-3.75 gives
    // -3). Text starting with YES or true, after spaces, is true with integer 0. Other text takes
    // its leading signed digits (-007x gives true and -7, 12abc gives 12, 000 gives false). Arrays
    // and dictionaries give nullopt for both.
    const Case cases[] = {
        {"true", PlistObject::makeBoolean(true), true, 1},
        {"false", PlistObject::makeBoolean(false), false, 0},
        {"zero", PlistObject::makeInteger(0), false, 0},
        {"minus two", PlistObject::makeInteger(-2), true, -2},
        {"half", PlistObject::makeReal(0.5), true, 0},
        {"real", PlistObject::makeReal(-3.75), true, -3},
        {"text YES", PlistObject::makeString("YES"), true, 0},
        {"text true", PlistObject::makeString("  true"), true, 0},
        {"text 007", PlistObject::makeString("-007x"), true, -7},
        {"text 0", PlistObject::makeString("000"), false, 0},
        {"text no", PlistObject::makeString("no"), false, 0},
        {"text 12abc", PlistObject::makeString("12abc"), true, 12},
        {"list", list, std::nullopt, std::nullopt},
        {"dictionary", PlistObject::makeDictionary(), std::nullopt, std::nullopt},
    };
    PlistObject file = PlistObject::makeDictionary();
    for (const Case& c : cases) {
        file.entries.emplace_back(c.key, c.object);
    }
    // The file is written directly, not through the store, so reading is tested on objects the
    // setters would not produce.
    ASSERT_TRUE(host::writePlistFile(file, settingsFile(), host::PlistFormat::Binary));

    SettingsStore store(settingsFile());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(store.hasObjectForKey(c.key));
        EXPECT_EQ(store.boolForKey(c.key), c.asBool);
        EXPECT_EQ(store.integerForKey(c.key), c.asInteger);
    }
}

TEST_F(SettingsStoreTest, TheLanguagesComeFromTheEnvironmentUntilOnesAreStored) {
    ScopedEnvironment language("LANGUAGE", "pt_BR:en");
    {
        SettingsStore store(settingsFile());
        // With nothing stored, the languages key answers from LANGUAGE, turned into hyphenated
        // tags.
        EXPECT_EQ(store.stringArrayForKey(SettingsStore::kLanguagesKey),
                  (std::vector<std::string>{"pt-BR", "en"}));
        store.setBool("sound", true);
        ASSERT_TRUE(store.synchronize());
    }
    // The fallback is not written by synchronize: the file holds sound but not the languages key.
    EXPECT_EQ(readFile(settingsFile()).find(SettingsStore::kLanguagesKey), std::string::npos);

    PlistObject languages = PlistObject::makeArray();
    languages.elements.push_back(PlistObject::makeString("ja"));
    PlistObject file = PlistObject::makeDictionary();
    file.entries.emplace_back(SettingsStore::kLanguagesKey, languages);
    ASSERT_TRUE(host::writePlistFile(file, settingsFile(), host::PlistFormat::Xml));
    // Once the file holds a languages array, that array is used instead of the environment.
    EXPECT_EQ(SettingsStore(settingsFile()).stringArrayForKey(SettingsStore::kLanguagesKey),
              (std::vector<std::string>{"ja"}));
}

TEST_F(SettingsStoreTest, ADamagedFileIsSetAsideAndTheDefaultsTakeItsPlace) {
    struct Case {
        const char* name;
        std::string contents;
    };
    // An empty file, garbage, XML cut short, a valid list whose top is an array and not a
    // dictionary, and binary cut short must all be handled the same way.
    const Case cases[] = {
        {"empty", ""},
        {"garbage", "\x01\x02 not a property list"},
        {"cut short", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>sound</key><fal"},
        {"an array", host::serializePlist(PlistObject::makeArray(), host::PlistFormat::Xml)},
        {"binary cut short", "bplist00\xd1\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is removed each round, so setAsideFiles sees only this round's copy.
        std::filesystem::remove_all(std::filesystem::path(settingsFile()).parent_path());
        writeFile(settingsFile(), c.contents);

        StdoutCapture capture;
        SettingsStore store(settingsFile());
        std::string logged = capture.finish();

        EXPECT_NE(logged.find("tessera: the settings file " + settingsFile() + " cannot be read"),
                  std::string::npos)
            << logged;
        EXPECT_EQ(store.boolForKey("sound"), std::nullopt);
        std::vector<std::string> setAside = setAsideFiles();
        ASSERT_EQ(setAside.size(), 1u);
        // The set-aside copy holds the original bytes exactly, and nothing is left at the settings
        // path.
        EXPECT_EQ(readFile(setAside[0]), c.contents);
        EXPECT_FALSE(exists(settingsFile()));

        // After the file is set aside, the store writes a fresh file at the original path.
        store.setBool("sound", false);
        ASSERT_TRUE(store.synchronize());
        EXPECT_EQ(SettingsStore(settingsFile()).boolForKey("sound"), std::optional<bool>(false));
    }
}

// A pipe used to hold the launch for ever, waiting for a writer.
TEST_F(SettingsStoreTest, AFolderOrAPipeInPlaceOfTheFileIsSetAsideToo) {
    // One maker puts a directory at the settings path and the other a FIFO; either must be moved
    // aside so that a regular file can be written in its place.
    const std::function<void()> makers[] = {
        [this] { std::filesystem::create_directories(settingsFile()); },
        [this] {
            std::filesystem::create_directories(std::filesystem::path(settingsFile()).parent_path());
            ASSERT_EQ(mkfifo(settingsFile().c_str(), 0600), 0);
        },
    };
    for (const auto& makeInPlaceOfTheFile : makers) {
        std::filesystem::remove_all(std::filesystem::path(settingsFile()).parent_path());
        makeInPlaceOfTheFile();
        StdoutCapture capture;
        SettingsStore store(settingsFile());
        EXPECT_NE(capture.finish().find("not a regular file"), std::string::npos);
        EXPECT_EQ(setAsideFiles().size(), 1u);
        store.setBool("sound", true);
        EXPECT_TRUE(store.synchronize());
        EXPECT_EQ(SettingsStore(settingsFile()).boolForKey("sound"), std::optional<bool>(true));
    }
}

TEST_F(SettingsStoreTest, AFailedWriteIsReportedAndKeepsTheChangesForTheNextTry) {
    const std::string blocked = root() + "/blocked";
    writeFile(blocked, "a file where the folder should be");
    // The settings folder would sit under a regular file, so it cannot be made.
    SettingsStore store(blocked + "/defaults.plist");
    store.setBool("sound", false);
    StdoutCapture capture;
    EXPECT_FALSE(store.synchronize());
    EXPECT_NE(capture.finish().find("tessera: cannot make the folder " + blocked), std::string::npos);

    // With the blocking file gone, the same store writes the value it has kept since the failed
    // try.
    std::filesystem::remove(blocked);
    EXPECT_TRUE(store.synchronize());
    EXPECT_EQ(SettingsStore(blocked + "/defaults.plist").boolForKey("sound"), std::optional<bool>(false));
}

// The child process dies of SIGXFSZ in the middle of writing the new file, as
// a crash or a power cut would stop it: the file of the last completed
// synchronisation must still be there, whole.
TEST_F(SettingsStoreTest, ACrashDuringAWriteLeavesTheOldValues) {
    {
        SettingsStore store(settingsFile());
        store.setBool("sound", true);
        store.setInteger("review_count", 4);
        ASSERT_TRUE(store.synchronize());
    }
    const std::string before = readFile(settingsFile());

    // The write runs in a child so that the signal kills only the child; this process then checks
    // what is on disk.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // No core limit, so the expected death does not dump core.
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The default action of SIGXFSZ ends the process; if the signal were ignored, the write
        // would fail with EFBIG instead and the child would exit normally.
        signal(SIGXFSZ, SIG_DFL);
        SettingsStore store(settingsFile());
        store.setBool("sound", false);
        store.setInteger("review_count", 3);
        // Two hundred extra keys make the new file larger than the 512-byte limit set just before
        // the write, so the write is stopped partway.
        for (int index = 0; index < 200; ++index) {
            store.setInteger("padding_" + std::to_string(index), index);
        }
        rlimit smallFiles{512, 512};
        setrlimit(RLIMIT_FSIZE, &smallFiles);
        store.synchronize();
        // _exit skips the destructors and atexit handlers inherited from the test process;
        // reaching it means the write was not stopped.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the write was meant to be cut short";
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);

    // The old file is unchanged byte for byte, which holds only if the new contents went to
    // another file first.
    EXPECT_EQ(readFile(settingsFile()), before);
    // Its temporary file is left behind, until the next launch.
    const std::vector<std::string> leftovers = neighbours();
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_EQ(leftovers[0].rfind("defaults.plist.", 0), 0u);
    // The leftover is named with the settings name, a dot and six characters, the length of a
    // mkstemp-style template.
    EXPECT_EQ(leftovers[0].size(), std::string("defaults.plist.XXXXXX").size());
    // Constructing a store is the launch: it removes the leftover and reads the old values.
    SettingsStore restarted(settingsFile());
    EXPECT_TRUE(neighbours().empty());
    EXPECT_EQ(restarted.boolForKey("sound"), std::optional<bool>(true));
    EXPECT_EQ(restarted.integerForKey("review_count"), std::optional<int64_t>(4));
    EXPECT_FALSE(restarted.hasObjectForKey("padding_0"));
}

// At launch only what a write of the settings killed on its way can have left
// goes: a regular file named as its temporary files are, which no running
// write holds. Files merely named alike, set-aside files, links, folders,
// pipes and the file another instance is writing stay.
TEST_F(SettingsStoreTest, TheLaunchRemovesTheTemporaryFilesOfUnfinishedWritesAndNothingElse) {
    {
        SettingsStore store(settingsFile());
        store.setBool("sound", false);
        ASSERT_TRUE(store.synchronize());
    }
    const std::string folder = std::filesystem::path(settingsFile()).parent_path().string() + "/";
    // These match the temporary-file pattern exactly: the settings name, a dot and six ASCII
    // letters or digits.
    const std::vector<std::string> abandoned = {"defaults.plist.DJmR96", "defaults.plist.000000",
                                                "defaults.plist.zzzzzz"};
    for (const std::string& name : abandoned) {
        writeFile(folder + name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist");
    }
    // Each near miss differs in one way: five or seven characters, a hyphen, space, dot or
    // non-ASCII letter among the six (é takes two bytes, so the byte length still matches), a
    // different separator, a capital letter, another base name, or the set-aside prefix.
    std::vector<std::string> kept = {"defaults.plist.damaged-20240101-000000",
                                     "defaults.plist.DJmR9",
                                     "defaults.plist.DJmR96x",
                                     "defaults.plist.DJ-R96",
                                     "defaults.plist.DJ R96",
                                     "defaults.plistxDJmR96",
                                     "defaults.plist..JmR96",
                                     "defaults.plist.DJmR\u00e9",
                                     "Defaults.plist.DJmR96",
                                     "reminders.plist.DJmR96"};
    for (const std::string& name : kept) {
        writeFile(folder + name, "kept");
    }
    const std::string outside = writeFile(root() + "/elsewhere.txt", "kept");
    // A link, a folder and a FIFO with valid temporary names check that only regular files are
    // removed; the file outside that the link points to must also survive.
    std::filesystem::create_symlink(outside, folder + "defaults.plist.Link01");
    std::filesystem::create_directory(folder + "defaults.plist.Fldr01");
    ASSERT_EQ(mkfifo((folder + "defaults.plist.Pipe01").c_str(), 0600), 0);
    // Another instance's write in progress holds its file locked.
    writeFile(folder + "defaults.plist.Busy01", "<?xml");
    // An exclusive flock marks a write in progress in another instance, and the store must leave
    // alone a file it cannot lock.
    const int busy = open((folder + "defaults.plist.Busy01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);

    SettingsStore launched(settingsFile());
    // The lock is released only after the constructor has run, so the launch saw it held.
    close(busy);

    kept.insert(kept.end(), {"defaults.plist.Link01", "defaults.plist.Fldr01", "defaults.plist.Pipe01",
                             "defaults.plist.Busy01"});
    std::sort(kept.begin(), kept.end());
    // Only the three abandoned files are gone.
    EXPECT_EQ(neighbours(), kept);
    EXPECT_EQ(readFile(outside), "kept");
    // The cleanup leaves the settings file itself alone, so the value synchronised earlier is
    // still read.
    EXPECT_EQ(launched.boolForKey("sound"), std::optional<bool>(false));
}

}  // namespace
