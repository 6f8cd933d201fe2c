/*
 * Tests the platform-independent rules of FileUtils. These cover normalising search paths and
 * resolution orders, resolving a name to a full path through search paths, resolution directories
 * and a lookup dictionary, caching resolved paths, reading files as text, Data or raw bytes,
 * logging failed loads, and reading ZIP archive members, damaged ones included. Files are laid out
 * in the sandbox's resource folder and in an external folder beside it, then requested by name.
 * The ZIP archives are built with minizip. For the corruption cases they are patched at ZIP header
 * offsets and read back through getFileDataFromZip. SetUp gives each test a new singleton, and
 * TearDown destroys it.
 */
#include "tessera/foundation/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/StdoutCapture.h"
#include "support/StorageSandbox.h"
#include "tessera/foundation/Value.h"

using tessera::FileUtils;
using tessera::Value;
using tessera::ValueMap;
using testing_support::StdoutCapture;

namespace {

using Strings = std::vector<std::string>;

class FileUtilsTest : public testing_support::StorageSandbox {
protected:
    void SetUp() override {
        StorageSandbox::SetUp();
        FileUtils::destroyInstance();
        fileUtils = FileUtils::getInstance();
        ASSERT_NE(fileUtils, nullptr);
    }

    void TearDown() override {
        FileUtils::destroyInstance();
        StorageSandbox::TearDown();
    }

    // resource names a file under the default resource root. external names one outside it, which
    // some cases use as an absolute search path.
    static std::string resource(const std::string& name) { return resourceFolder() + "/" + name; }
    static std::string external(const std::string& name) { return root() + "/external/" + name; }

    FileUtils* fileUtils = nullptr;
};

TEST_F(FileUtilsTest, StartsWithThePlainDirectoryUnderTheDefaultRoot) {
    // A new instance holds one empty entry in each list, standing for the default root and for the
    // plain directory.
    EXPECT_EQ(fileUtils->getSearchPaths(), Strings{""});
    EXPECT_EQ(fileUtils->getSearchResolutionsOrder(), Strings{""});
}

TEST_F(FileUtilsTest, ResolutionOrdersEndInASlashAndAlwaysTryThePlainDirectory) {
    struct Case {
        Strings given;
        Strings expected;
    };
    // A missing trailing slash is added, and an empty entry is appended when none is given.
    // Duplicate empty entries that are given are kept.
    const Case cases[] = {
        {{"hd"}, {"hd/", ""}},
        {{"hd/", "", "sd"}, {"hd/", "", "sd/"}},
        {{}, {""}},
        {{"", ""}, {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        fileUtils->setSearchResolutionsOrder(c.given);
        EXPECT_EQ(fileUtils->getSearchResolutionsOrder(), c.expected);
    }
    // setSearchResolutionsOrder({"hd"}) gives {"hd/", ""}. addSearchResolutionsOrder then appends
    // "sd/", and then a second "", because adding does not skip an empty entry that is already
    // present.
    fileUtils->setSearchResolutionsOrder({"hd"});
    fileUtils->addSearchResolutionsOrder("sd");
    fileUtils->addSearchResolutionsOrder("");
    EXPECT_EQ(fileUtils->getSearchResolutionsOrder(), (Strings{"hd/", "", "sd/", ""}));
}

TEST_F(FileUtilsTest, SearchPathsEndInASlashAndAlwaysSearchTheDefaultRoot) {
    struct Case {
        Strings given;
        Strings expected;
    };
    // Search paths follow the same rules, and absolute paths keep their leading slash. {"", "res"}
    // gains no second empty entry because one is already given.
    const Case cases[] = {
        {{"res"}, {"res/", ""}},
        {{"/abs"}, {"/abs/", ""}},
        {{"", "res"}, {"", "res/"}},
        {{"res/", "/abs/"}, {"res/", "/abs/", ""}},
        {{}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.given));
        fileUtils->setSearchPaths(c.given);
        EXPECT_EQ(fileUtils->getSearchPaths(), c.expected);
    }
}

// Names are tried for every search path (outer) and every resolution
// directory (inner), the resolution directory going between the name's own
// directory and its file name.
TEST_F(FileUtilsTest, NamesResolveInTheOrderOfSearchPathsResolutionsAndTheLookupDictionary) {
    for (const char* name : {"a.png", "hd/a.png", "res/a.png", "res/hd/a.png", "only-root.png", "b.png",
                             "fonts/x.png", "fonts/hd/x.png", "res/fonts/hd/x.png"}) {
        writeFile(resource(name), name);
    }
    for (const char* name : {"a.png", "hd/a.png"}) {
        writeFile(external(name), name);
    }
    const std::string outside = root() + "/external";

    struct Case {
        const char* name;
        Strings searchPaths;
        Strings resolutionOrders;
        ValueMap lookup;
        std::string asked;
        std::string expected;
    };
    // aToB renames a.png to b.png. alias maps to a name in a subfolder, so the resolution
    // directory is inserted inside fonts/.
    const ValueMap aToB{{"a.png", Value("b.png")}};
    const ValueMap alias{{"alias.png", Value("fonts/x.png")}};
    // In "missing resolution skipped", sd/a.png does not exist, so hd/ is tried next. In "nowhere"
    // and "absolute name", the asked name comes back unchanged.
    const Case cases[] = {
        {"plain", {}, {}, {}, "a.png", resource("a.png")},
        {"resolution first", {}, {"hd"}, {}, "a.png", resource("hd/a.png")},
        {"missing resolution skipped", {}, {"sd", "hd"}, {}, "a.png", resource("hd/a.png")},
        {"plain given first", {}, {"", "hd"}, {}, "a.png", resource("a.png")},
        {"search path", {"res"}, {}, {}, "a.png", resource("res/a.png")},
        {"search path, then resolution", {"res"}, {"hd"}, {}, "a.png", resource("res/hd/a.png")},
        {"default root last", {"res"}, {"hd"}, {}, "only-root.png", resource("only-root.png")},
        {"resolution inside the name's folder", {}, {"hd"}, {}, "fonts/x.png", resource("fonts/hd/x.png")},
        {"all three parts", {"res"}, {"hd"}, {}, "fonts/x.png", resource("res/fonts/hd/x.png")},
        {"absolute search path", {outside}, {"hd"}, {}, "a.png", external("hd/a.png")},
        {"absolute search path first", {outside, "res"}, {}, {}, "a.png", external("a.png")},
        {"absolute search path second", {"res", outside}, {}, {}, "a.png", resource("res/a.png")},
        {"default root given first", {"", "res"}, {}, {}, "a.png", resource("a.png")},
        {"lookup dictionary", {}, {}, aToB, "a.png", resource("b.png")},
        {"lookup, then resolution", {}, {"hd"}, alias, "alias.png", resource("fonts/hd/x.png")},
        {"nowhere", {"res", outside}, {"hd"}, {}, "missing.png", "missing.png"},
        {"absolute name", {}, {}, {}, outside + "/nothing.png", outside + "/nothing.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fileUtils->setSearchPaths(c.searchPaths);
        fileUtils->setSearchResolutionsOrder(c.resolutionOrders);
        fileUtils->setFilenameLookupDictionary(c.lookup);
        // A case counts as resolved when its expected path differs from the name asked. Unresolved
        // names come back exactly as given.
        bool resolves = c.expected != c.asked;

        // For resolved names isFileFound is true. For the others it equals isFileExist, which is
        // false here because neither file exists.
        EXPECT_EQ(fileUtils->isFileFound(c.asked), resolves || fileUtils->isFileExist(c.asked));
        EXPECT_EQ(fileUtils->fullPathForFilename(c.asked), c.expected);
        const auto& cache = fileUtils->getFullPathCache();
        // Only a successful resolution is cached, keyed by the asked name such as alias.png. It is
        // the single entry, because the setters called above empty the cache.
        if (resolves) {
            ASSERT_EQ(cache.count(c.asked), 1u) << "cached under the name as asked";
            EXPECT_EQ(cache.at(c.asked), c.expected);
            EXPECT_EQ(cache.size(), 1u);
        } else {
            EXPECT_TRUE(cache.empty());
        }
    }
}

TEST_F(FileUtilsTest, CachedPathsStayUntilTheSearchChanges) {
    struct Case {
        const char* name;
        void (*change)(FileUtils*);
        bool emptiesTheCache;
    };
    // Replacing the search paths, the resolution orders or the lookup dictionary, or purging,
    // empties the cache. Adding a resolution order or resolving another name leaves the cache as
    // it was.
    const Case cases[] = {
        {"purgeCachedEntries", [](FileUtils* f) { f->purgeCachedEntries(); }, true},
        {"setSearchPaths", [](FileUtils* f) { f->setSearchPaths({}); }, true},
        {"setSearchResolutionsOrder", [](FileUtils* f) { f->setSearchResolutionsOrder({}); }, true},
        {"setFilenameLookupDictionary", [](FileUtils* f) { f->setFilenameLookupDictionary({}); }, true},
        {"addSearchResolutionsOrder", [](FileUtils* f) { f->addSearchResolutionsOrder("hd"); }, false},
        {"another lookup", [](FileUtils* f) { f->fullPathForFilename("other.png"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new instance for each case, so the cache starts empty before a.png is resolved.
        FileUtils::destroyInstance();
        fileUtils = FileUtils::getInstance();
        const std::string path = writeFile(resource("a.png"), "a");
        ASSERT_EQ(fileUtils->fullPathForFilename("a.png"), path);
        // The cache is trusted: a file removed since is still answered.
        std::filesystem::remove(path);
        c.change(fileUtils);
        // With the cache emptied, a.png is searched for again. It is no longer on disk, so the
        // name comes back unchanged.
        EXPECT_EQ(fileUtils->fullPathForFilename("a.png"), c.emptiesTheCache ? "a.png" : path);
        EXPECT_EQ(fileUtils->isFileFound("a.png"), !c.emptiesTheCache);
    }
}

TEST_F(FileUtilsTest, ARelativeFileLendsItsDirectory) {
    fileUtils->setFilenameLookupDictionary({{"old.png", Value("new.png")}});
    // The relative file's directory, up to and including its last slash, goes in front of the
    // name. atlas.plist has no directory, so x.png stays as it is. The lookup dictionary is
    // applied as well, so old.png becomes sheets/new.png.
    EXPECT_EQ(fileUtils->fullPathFromRelativeFile("x.png", "/sheets/atlas.plist"), "/sheets/x.png");
    EXPECT_EQ(fileUtils->fullPathFromRelativeFile("x.png", "atlas.plist"), "x.png");
    EXPECT_EQ(fileUtils->fullPathFromRelativeFile("old.png", "sheets/atlas.plist"), "sheets/new.png");
}

// A refused file leaves the dictionary that was there before: "alias.png"
// to the missing "missing.png".
TEST_F(FileUtilsTest, TheLookupDictionaryFileIsTakenOnlyAtVersionOne) {
    const std::string names = "<key>filenames</key><dict><key>alias.png</key><string>b.png</string></dict>";
    struct Case {
        const char* name;
        std::string body;
        std::string expectedPath;
        std::string expectedName;
    };
    // Only a metadata version of 1 is accepted. "version 1 without names" is accepted but has no
    // filenames, so alias.png then maps to itself and resolves to the bare name.
    const Case cases[] = {
        {"version 1", "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>" + names,
         resource("b.png"), "b.png"},
        {"version 2", "<key>metadata</key><dict><key>version</key><integer>2</integer></dict>" + names,
         "alias.png", "missing.png"},
        {"no version", "<key>metadata</key><dict/>" + names, "alias.png", "missing.png"},
        {"no metadata", names, "alias.png", "missing.png"},
        {"version 1 without names", "<key>metadata</key><dict><key>version</key><integer>1</integer></dict>",
         "alias.png", "alias.png"},
    };
    writeFile(resource("b.png"), "b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(resource("lookup.plist"),
                  "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + c.body + "</dict></plist>");
        // The dictionary is reset before each load, so a refused file visibly leaves this entry in
        // place.
        fileUtils->setFilenameLookupDictionary({{"alias.png", Value("missing.png")}});
        fileUtils->loadFilenameLookupDictionaryFromFile("lookup.plist");
        EXPECT_EQ(fileUtils->fullPathForFilename("alias.png"), c.expectedPath);
        EXPECT_EQ(fileUtils->fullPathFromRelativeFile("alias.png", ""), c.expectedName);
    }
}

TEST_F(FileUtilsTest, TextStopsAtTheFirstZeroByteWhileDataKeepsEveryByte) {
    // The explicit length writes the zero byte into the file.
    writeFile(resource("zero.txt"), std::string("ab\0cd", 5));
    // getStringFromFile stops at the first zero byte, giving "ab", while getDataFromFile keeps all
    // five bytes.
    EXPECT_EQ(fileUtils->getStringFromFile("zero.txt"), "ab");
    tessera::Data data = fileUtils->getDataFromFile("zero.txt");
    ASSERT_EQ(data.getSize(), 5);
    EXPECT_EQ(std::memcmp(data.getBytes(), "ab\0cd", 5), 0);

    ssize_t size = -1;
    // getFileData hands back a buffer that the caller frees with std::free, and it reports the
    // byte count through size.
    unsigned char* bytes = fileUtils->getFileData("zero.txt", "rb", &size);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(bytes, "ab\0cd", 5), 0);
    std::free(bytes);
}

// An empty file gives null Data and an empty string, and getFileData gives a non-null buffer of
// size 0. An empty name also gives null Data. None of these logs anything.
TEST_F(FileUtilsTest, AnEmptyFileOrNameReadsAsNothingWithoutAComplaint) {
    writeFile(resource("empty.txt"), "");
    StdoutCapture capture;
    EXPECT_TRUE(fileUtils->getDataFromFile("empty.txt").isNull());
    EXPECT_EQ(fileUtils->getStringFromFile("empty.txt"), "");
    EXPECT_TRUE(fileUtils->getDataFromFile("").isNull());
    ssize_t size = -1;
    unsigned char* bytes = fileUtils->getFileData("empty.txt", "rb", &size);
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(size, 0);
    std::free(bytes);
    EXPECT_EQ(capture.finish(), "");
}

// Probing for candidates is silent; loading what is not there logs one line
// naming it.
TEST_F(FileUtilsTest, LoadingWhatCannotBeReadLogsOneLineNamingIt) {
    // A folder and a named pipe exist on disk but are not regular files.
    const std::string folder = root() + "/a-folder";
    std::filesystem::create_directories(folder);
    const std::string pipe = root() + "/a-pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Two resolution orders and two search paths give the resolver several candidates to probe for
    // each name.
    fileUtils->setSearchResolutionsOrder({"hd", "sd"});
    fileUtils->setSearchPaths({"res", root()});

    struct Case {
        const char* name;
        std::string asked;
        std::string line;
    };
    const Case cases[] = {
        {"unresolved name", "missing.png",
         "tessera: FileUtils: cannot load \"missing.png\": no such file among the resources\n"},
        {"absolute path", root() + "/gone.png",
         "tessera: FileUtils: cannot load " + root() + "/gone.png: No such file or directory\n"},
        {"folder", folder, "tessera: FileUtils: cannot load " + folder + ": not a regular file\n"},
        {"pipe", pipe, "tessera: FileUtils: cannot load " + pipe + ": not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            StdoutCapture capture;
            fileUtils->isFileFound(c.asked);
            fileUtils->fullPathForFilename(c.asked);
            EXPECT_EQ(capture.finish(), "");
        }
        {
            StdoutCapture capture;
            // All three loaders log the identical line for the same failure.
            EXPECT_TRUE(fileUtils->getDataFromFile(c.asked).isNull());
            EXPECT_EQ(capture.finish(), c.line);
        }
        {
            StdoutCapture capture;
            EXPECT_EQ(fileUtils->getStringFromFile(c.asked), "");
            EXPECT_EQ(capture.finish(), c.line);
        }
        {
            StdoutCapture capture;
            ssize_t size = -1;
            EXPECT_EQ(fileUtils->getFileData(c.asked, "rb", &size), nullptr);
            // On failure, size is set to 0 and is not left at -1.
            EXPECT_EQ(size, 0);
            EXPECT_EQ(capture.finish(), c.line);
        }
    }
}

TEST_F(FileUtilsTest, AnUnresolvedNameIsNeverOpenedInTheWorkingDirectory) {
    const std::string workingDirectory = root() + "/working";
    writeFile(workingDirectory + "/stray.txt", "not a resource");
    std::filesystem::path previous = std::filesystem::current_path();
    // The working directory is moved to a folder holding stray.txt and restored right after the
    // read, so the rest of the process is unaffected.
    std::filesystem::current_path(workingDirectory);
    StdoutCapture capture;
    std::string text = fileUtils->getStringFromFile("stray.txt");
    capture.finish();
    std::filesystem::current_path(previous);
    // A bare name that resolves nowhere is not opened relative to the working directory.
    EXPECT_EQ(text, "");
    EXPECT_FALSE(fileUtils->isFileExist("stray.txt"));
}

// A ZIP archive made with minizip's writer.
struct Member {
    std::string name;
    std::string contents;
    bool deflated;
};

void writeZip(const std::string& path, const std::vector<Member>& members) {
    // APPEND_STATUS_CREATE makes a new archive at path. A failing ASSERT here returns only from
    // this helper.
    zipFile archive = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(archive, nullptr);
    for (const Member& member : members) {
        zip_fileinfo info{};
        ASSERT_EQ(zipOpenNewFileInZip(archive, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                      member.deflated ? Z_DEFLATED : 0, Z_BEST_COMPRESSION),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(archive, member.contents.data(),
                                      static_cast<unsigned>(member.contents.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(archive), ZIP_OK);
    }
    ASSERT_EQ(zipClose(archive, nullptr), ZIP_OK);
}

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int index = 0; index < times; ++index) {
        result += text;
    }
    return result;
}

const std::vector<Member>& sampleMembers() {
    // Built once: a repetitive text that compresses well, a stored binary member with zero and
    // 0xff bytes in a subfolder, and an empty member.
    static const std::vector<Member> members = {
        {"hello.txt", repeated("hello, archive ", 400), true},
        {"dir/stored.bin", std::string("\x00\x01\x02stored\xff", 10), false},
        {"empty.txt", "", true},
    };
    return members;
}

std::string readMember(FileUtils* fileUtils, const std::string& archive, const std::string& name,
                       bool* found) {
    ssize_t size = -1;
    // found reports whether a buffer came back. size must equal the bytes returned, or be 0 when
    // nothing is returned.
    unsigned char* bytes = fileUtils->getFileDataFromZip(archive, name, &size);
    *found = bytes != nullptr;
    std::string contents = bytes != nullptr ? std::string(reinterpret_cast<char*>(bytes), size) : "";
    EXPECT_EQ(size, bytes != nullptr ? static_cast<ssize_t>(contents.size()) : 0);
    std::free(bytes);
    return contents;
}

TEST_F(FileUtilsTest, ZipMembersAreReadWhole) {
    const std::string archive = resource("pack.zip");
    writeZip(archive, sampleMembers());
    // The archive is read by full path and by its bare name, which resolves through the resource
    // folder.
    for (const std::string& path : {archive, std::string("pack.zip")}) {
        for (const Member& member : sampleMembers()) {
            SCOPED_TRACE(path + ": " + member.name);
            bool found = false;
            EXPECT_EQ(readMember(fileUtils, path, member.name, &found), member.contents);
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(FileUtilsTest, ZipMembersThatCannotBeReadAreRefusedAndLogged) {
    const std::string archive = resource("pack.zip");
    writeZip(archive, sampleMembers());
    writeFile(resource("not-a.zip"), "PK but nothing more");
    const std::string pipe = resource("pipe.zip");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        const char* name;
        std::string archive;
        std::string member;
        const char* logged;
    };
    // Member names are matched with their case as written. An empty archive path fails without
    // logging anything.
    const Case cases[] = {
        {"other case", archive, "HELLO.TXT", "holds no \"HELLO.TXT\""},
        {"missing member", archive, "missing.txt", "holds no \"missing.txt\""},
        {"missing archive", "gone.zip", "hello.txt", "cannot open the archive \"gone.zip\""},
        {"not an archive", resource("not-a.zip"), "hello.txt", "cannot open the archive"},
        // Opening it would wait for a writer, for ever.
        {"pipe", pipe, "hello.txt", "pipe.zip: not a regular file"},
        {"no archive path", "", "hello.txt", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StdoutCapture capture;
        bool found = true;
        readMember(fileUtils, c.archive, c.member, &found);
        EXPECT_FALSE(found);
        std::string logged = capture.finish();
        if (c.logged != nullptr) {
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        } else {
            EXPECT_EQ(logged, "");
        }
    }
}

void writeLittleEndian32(std::string& bytes, size_t at, uint32_t value) {
    for (int index = 0; index < 4; ++index) {
        // Writes value least significant byte first, the byte order of ZIP header fields.
        bytes[at + index] = static_cast<char>(value >> (8 * index));
    }
}

// Sets the member's uncompressed size in its local header and in the central
// directory, so that both records agree on the lie.
void recordUncompressedSize(std::string& archive, const std::string& member, uint32_t size) {
    const std::string localSignature("PK\x03\x04", 4);
    const std::string centralSignature("PK\x01\x02", 4);
    // Local headers keep the name at offset 30 and the uncompressed size at 22. Central directory
    // headers keep the name at 46 and the size at 24.
    for (size_t at = archive.find(localSignature); at != std::string::npos;
         at = archive.find(localSignature, at + 1)) {
        if (archive.compare(at + 30, member.size(), member) == 0) {
            writeLittleEndian32(archive, at + 22, size);
        }
    }
    for (size_t at = archive.find(centralSignature); at != std::string::npos;
         at = archive.find(centralSignature, at + 1)) {
        if (archive.compare(at + 46, member.size(), member) == 0) {
            writeLittleEndian32(archive, at + 24, size);
        }
    }
}

TEST_F(FileUtilsTest, ACorruptZipMemberIsRefused) {
    const std::string archivePath = resource("pack.zip");
    writeZip(archivePath, sampleMembers());
    const std::string pristine = readFile(archivePath);
    // The search finds the 0x02 byte just before "stored", and adding one points at the "s" inside
    // the stored member's data.
    const size_t storedAt = pristine.find(std::string("\x02stored", 7)) + 1;
    // The first local header starts at offset 0 with no extra field. hello.txt's data therefore
    // begins after the 30-byte fixed header and its 9-byte name.
    const size_t helloData = 30 + std::strlen("hello.txt");

    struct Case {
        const char* name;
        std::string member;
        void (*damage)(std::string&, size_t storedAt, size_t helloData);
        const char* reason;
    };
    // A recorded size larger than the inflated output is reported as a size mismatch. A smaller
    // recorded size is caught by the CRC check.
    const Case cases[] = {
        {"stored byte changed", "dir/stored.bin", [](std::string& a, size_t s, size_t) { a[s] = 'S'; },
         "its CRC does not match"},
        {"deflated bytes changed", "hello.txt",
         [](std::string& a, size_t, size_t h) {
             // Flips 32 bytes of the deflated stream, starting 8 bytes in, so that inflating it
             // fails.
             for (size_t at = h + 8; at < h + 40; ++at) {
                 a[at] = static_cast<char>(a[at] ^ 0x5A);
             }
         },
         "is corrupt"},
        {"size recorded larger", "hello.txt",
         [](std::string& a, size_t, size_t) { recordUncompressedSize(a, "hello.txt", 7000); },
         "its size differs from the archive's record"},
        {"size recorded smaller", "hello.txt",
         [](std::string& a, size_t, size_t) { recordUncompressedSize(a, "hello.txt", 100); },
         "its CRC does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages a fresh copy of the untouched archive, so the damage never accumulates
        // across cases.
        std::string damaged = pristine;
        c.damage(damaged, storedAt, helloData);
        writeFile(archivePath, damaged);
        StdoutCapture capture;
        bool found = true;
        readMember(fileUtils, archivePath, c.member, &found);
        EXPECT_FALSE(found);
        std::string logged = capture.finish();
        // The log must name the member and the archive path, and must also include the case's
        // specific reason.
        EXPECT_NE(logged.find("\"" + c.member + "\" in the archive " + archivePath + " is corrupt"),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find(c.reason), std::string::npos) << logged;
    }
}

}  // namespace
