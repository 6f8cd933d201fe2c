/*
 * Tests the key = value parser and file loader. parse takes text plus a name used in messages and
 * returns the values and a list of problems, and load reads a path into the same shape. The cases
 * cover trimming, the skipping of comments and blanks, a later duplicate replacing an earlier one,
 * the key alphabet, and how a missing file and a FIFO are treated.
 */
#include "host/storage/ConfigurationFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Values = std::map<std::string, std::string>;
using Problems = std::vector<std::string>;

TEST(ConfigurationFileTest, ReadsKeysAndValuesSkippingBlanksAndComments) {
    // Surrounding spaces and a trailing \r are trimmed, a # inside a value is kept as text, an
    // empty value is still stored, and the second server line replaces the first.
    const host::ConfigurationFile file = host::ConfigurationFile::parse(
        "# the maker's server\n"
        "\n"
        "server = http://127.0.0.1:8080/\r\n"
        "  tweet_address=https://x.example/intent/tweet?text=%@#top  \n"
        "share_page =\n"
        "server = https://example.com/\n",
        "tessera.conf");

    EXPECT_EQ(file.values, Values({{"server", "https://example.com/"},
                                   {"tweet_address", "https://x.example/intent/tweet?text=%@#top"},
                                   {"share_page", ""}}));
    EXPECT_TRUE(file.problems.empty());
}

TEST(ConfigurationFileTest, NamesEachLineItDoesNotUnderstand) {
    const host::ConfigurationFile file = host::ConfigurationFile::parse(
        "server http://a/\n= value\nServer = x\nreview page = y\nok = 1\n", "t.conf");

    EXPECT_EQ(file.values, Values({{"ok", "1"}}));
    // Each problem reads name:line: text with one-based line numbers, and an offending line
    // contributes no value.
    EXPECT_EQ(file.problems,
              Problems({"t.conf:1: not a \"key = value\" line",
                        "t.conf:2: '' is not a key (lower-case letters, digits and _)",
                        "t.conf:3: 'Server' is not a key (lower-case letters, digits and _)",
                        "t.conf:4: 'review page' is not a key (lower-case letters, digits and _)"}));
}

TEST(ConfigurationFileTest, AMissingFileIsEmptyAndAFifoIsRefusedWithoutWaiting) {
    const std::string folder = ::testing::TempDir() + "configuration-file-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder + "/fifo.conf").c_str(), 0600), 0);

    const host::ConfigurationFile missing = host::ConfigurationFile::load(folder + "/missing.conf");
    // Opening a FIFO for reading blocks until a writer appears, so this call returns only if load
    // refuses the FIFO without waiting for one.
    const host::ConfigurationFile fifo = host::ConfigurationFile::load(folder + "/fifo.conf");

    // A missing file is not a problem: it gives no values and no messages.
    EXPECT_TRUE(missing.values.empty());
    EXPECT_TRUE(missing.problems.empty());
    EXPECT_TRUE(fifo.values.empty());
    EXPECT_EQ(fifo.problems, Problems({folder + "/fifo.conf: cannot be read: not a regular file"}));
    std::filesystem::remove_all(folder);
}

}  // namespace
