/*
 * Table tests for two text helpers. percentEscaped keeps letters, digits and "-._~" and writes
 * every other byte, UTF-8 bytes and "%" included, as "%" and two upper-case hex digits. urlScheme
 * gives the lower-cased scheme of an absolute address, or an empty string for anything else.
 */
#include "host/ui/UrlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EscapeCase {
    const char* name;
    const char* text;
    const char* escaped;
};

class PercentEscapedTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(PercentEscapedTest, LeavesOnlyUnreservedCharactersAsTheyAre) {
    EXPECT_EQ(host::percentEscaped(GetParam().text), GetParam().escaped);
}

// Escaping works on bytes: "【" is E3 80 90 in UTF-8 and becomes "%E3%80%90"; "%" itself becomes
// "%25".
INSTANTIATE_TEST_SUITE_P(Texts, PercentEscapedTest,
                         ::testing::Values(EscapeCase{"Unreserved", "Az09-._~", "Az09-._~"},
                                           EscapeCase{"Hashtag", "a #qelmora", "a%20%23qelmora"},
                                           EscapeCase{"AddressParts", "http://h/share?tag=vorpin&x=1+2",
                                                      "http%3A%2F%2Fh%2Fshare%3Ftag%3Dvorpin%26x%3D1%2B2"},
                                           EscapeCase{"OtherReserved", "!*'();:@$,[]%",
                                                      "%21%2A%27%28%29%3B%3A%40%24%2C%5B%5D%25"},
                                           EscapeCase{"JapaneseAsUtf8", "【ぼ", "%E3%80%90%E3%81%BC"},
                                           EscapeCase{"ControlAndHighBytes", "\n\x7f\xff", "%0A%7F%FF"},
                                           EscapeCase{"Empty", "", ""}),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

struct SchemeCase {
    const char* url;
    const char* scheme;
};

class UrlSchemeTest : public ::testing::TestWithParam<SchemeCase> {};

TEST_P(UrlSchemeTest, IsThatOfAnAbsoluteAddressOnly) {
    EXPECT_EQ(host::urlScheme(GetParam().url), GetParam().scheme) << GetParam().url;
}

// A scheme starts with a letter, goes on with letters, digits, "+", "-" or "." up to a colon, and
// is lower-cased; a leading digit, hyphen or colon, a space, or no colon at all gives "".
INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlSchemeTest,
    ::testing::Values(SchemeCase{"https://example.com/", "https"}, SchemeCase{"HTTP://example.com/", "http"},
                      SchemeCase{"line://msg/text/a", "line"}, SchemeCase{"qmplatform://", "qmplatform"},
                      SchemeCase{"x-app+v1.2:rest", "x-app+v1.2"}, SchemeCase{"share?tag=vorpin", ""},
                      SchemeCase{"/share", ""}, SchemeCase{"", ""}, SchemeCase{":nothing", ""},
                      SchemeCase{"1http://a", ""}, SchemeCase{"-x:y", ""}, SchemeCase{"ht tp://a", ""}));

}  // namespace
