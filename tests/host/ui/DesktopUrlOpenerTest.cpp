/*
 * Tests a URL opener that hands absolute addresses to an opener program and, for schemes other
 * than http and https, first asks a registry program whether a handler is named. Both programs are
 * StandInProgram instances in the test's folder, whose calls the tests read back; a path under the
 * folder that is never created is given where a program must be absent. Refused addresses are
 * logged to stderr and never reach the opener.
 */
#include "host/ui/DesktopUrlOpener.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/host/StandInProgram.h"

namespace {

using testing_support::StandInProgram;
using Calls = std::vector<std::vector<std::string>>;

class DesktopUrlOpenerTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder); }

    const std::string folder = ::testing::TempDir() + "desktop-url-opener-" + std::to_string(getpid()) + "-" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name();
    StandInProgram opener{folder, "xdg-open"};
};

TEST_F(DesktopUrlOpenerTest, HandsTheAddressToTheOpenerAsItsOneArgumentWithNoShellBetween) {
    // Spaces, quotes, $(...) and backticks would all act if a shell saw the address; the $(touch)
    // part would create "ran".
    const std::string address = "https://example.com/a b?q=\"x\"&r='$(touch " + folder + "/ran)';`id`";
    host::DesktopUrlOpener desktop(opener.path(), folder + "/no-registry");

    EXPECT_TRUE(desktop.openURL(address));

    ASSERT_TRUE(opener.waitForCalls(1));
    // One call, with the address unchanged as its only argument.
    EXPECT_EQ(opener.calls(), Calls({{address}}));
    EXPECT_FALSE(std::filesystem::exists(folder + "/ran"));
}

TEST_F(DesktopUrlOpenerTest, NeverHandsOverAnEmptyOrRelativeAddressAndSaysWhy) {
    host::DesktopUrlOpener desktop(opener.path(), folder + "/no-registry");
    ::testing::internal::CaptureStderr();

    EXPECT_FALSE(desktop.openURL(""));
    // An address without a scheme is refused by openURL and canOpenURL alike, and the empty one by
    // openURL.
    EXPECT_FALSE(desktop.openURL("share?tag=vorpin"));
    EXPECT_FALSE(desktop.canOpenURL("share?tag=vorpin"));

    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(logged.find("not opening 'share?tag=vorpin': not an absolute address"), std::string::npos)
        << logged;
    EXPECT_TRUE(opener.calls().empty());
}

TEST_F(DesktopUrlOpenerTest, OpensWebAddressesWheneverTheOpenerIsThere) {
    host::DesktopUrlOpener desktop(opener.path(), folder + "/no-registry");
    host::DesktopUrlOpener withoutOpener(folder + "/no-opener", folder + "/no-registry");

    // Web schemes need only the opener's path to exist; the registry path here does not exist and
    // they still open.
    EXPECT_TRUE(desktop.canOpenURL("http://127.0.0.1/share?tag=vorpin"));
    EXPECT_TRUE(desktop.canOpenURL("https://example.com/"));
    EXPECT_FALSE(withoutOpener.canOpenURL("https://example.com/"));
    EXPECT_FALSE(desktop.canOpenURL("line://msg/text/a"));
}

// answer is what the registry prints and status its exit status.
struct RegistryCase {
    const char* name;
    const char* answer;
    int status;
    bool canOpen;
};

class SchemeHandlerTest : public DesktopUrlOpenerTest, public ::testing::WithParamInterface<RegistryCase> {};

TEST_P(SchemeHandlerTest, AnotherSchemeOpensOnlyWhenTheRegistryNamesAProgramForIt) {
    const StandInProgram registry(folder, "xdg-mime", GetParam().answer, GetParam().status);
    host::DesktopUrlOpener desktop(opener.path(), registry.path());

    EXPECT_EQ(desktop.canOpenURL("line://msg/text/hello"), GetParam().canOpen);

    // The registry is asked once, with query, default and x-scheme-handler/ followed by the
    // scheme.
    EXPECT_EQ(registry.calls(), Calls({{"query", "default", "x-scheme-handler/line"}}));
}

// Only a non-blank answer with exit status 0 counts; a failing status refuses even a named
// handler.
INSTANTIATE_TEST_SUITE_P(Answers, SchemeHandlerTest,
                         ::testing::Values(RegistryCase{"AHandler", "line.desktop\n", 0, true},
                                           RegistryCase{"NoHandler", "", 0, false},
                                           RegistryCase{"OnlyBlanks", " \n", 0, false},
                                           RegistryCase{"AFailure", "line.desktop\n", 1, false}),
                         [](const ::testing::TestParamInfo<RegistryCase>& info) { return info.param.name; });

TEST_F(DesktopUrlOpenerTest, AnotherSchemeCannotOpenWithoutARegistry) {
    host::DesktopUrlOpener desktop(opener.path(), folder + "/no-registry");

    EXPECT_FALSE(desktop.canOpenURL("qmplatform://"));
}

}  // namespace
