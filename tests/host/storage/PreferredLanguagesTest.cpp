/*
 * Runs parameterised cases of preferredLanguages over LANGUAGE, LC_ALL, LC_MESSAGES and LANG, and
 * checks languageCodeOf on several spellings of a locale. The fixture clears those variables
 * before each case and restores the earlier values afterwards. The cases show the lookup order,
 * that empty lists and the C and POSIX locales are skipped, and that codesets and modifiers are
 * dropped.
 */
#include "host/storage/PreferredLanguages.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

// Every variable a case may set; SetUp and TearDown work over this whole list, so nothing from the
// outer environment or from an earlier case leaks in.
constexpr const char* kVariables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};

struct LanguagesCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> environment;
    std::vector<std::string> languages;
};

class PreferredLanguagesTest : public ::testing::TestWithParam<LanguagesCase> {
protected:
    void SetUp() override {
        for (const char* variable : kVariables) {
            // Only variables that were set are recorded, so one that started unset stays unset
            // after TearDown.
            if (const char* value = getenv(variable)) {
                _saved.emplace_back(variable, value);
            }
            unsetenv(variable);
        }
    }
    void TearDown() override {
        // All four are cleared before the saved values go back, which also removes whatever the
        // case itself set.
        for (const char* variable : kVariables) {
            unsetenv(variable);
        }
        for (const auto& [variable, value] : _saved) {
            setenv(variable, value.c_str(), 1);
        }
    }

private:
    // The names point at the literals in kVariables and stay valid; the values are copied because
    // the storage behind getenv can change once setenv or unsetenv runs.
    std::vector<std::pair<const char*, std::string>> _saved;
};

TEST_P(PreferredLanguagesTest, ComeFromTheLocaleVariablesInOrder) {
    for (const auto& [variable, value] : GetParam().environment) {
        setenv(variable, value, 1);
    }
    EXPECT_EQ(host::preferredLanguages(), GetParam().languages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreferredLanguagesTest,
    ::testing::Values(LanguagesCase{"Nothing", {}, {"en"}},
                      LanguagesCase{"CLocale", {{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, {"en"}},
                      LanguagesCase{"Lang", {{"LANG", "pt_BR.UTF-8"}}, {"pt-BR"}},
                      LanguagesCase{"AllBeforeLang",
                                    {{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "ja_JP.UTF-8"}},
                                    {"ja-JP"}},
                      LanguagesCase{"LanguageList",
                                    {{"LANGUAGE", "sv:nb_NO::fr"}, {"LANG", "en_US.UTF-8"}},
                                    {"sv", "nb-NO", "fr"}},
                      LanguagesCase{"EmptyListFallsThrough", {{"LANGUAGE", ""}, {"LANG", "it_IT.UTF-8"}}, {"it-IT"}},
                      LanguagesCase{"CLocaleFallsThrough", {{"LC_ALL", "C"}, {"LANG", "es_ES.UTF-8"}}, {"es-ES"}},
                      LanguagesCase{"Modifier", {{"LC_MESSAGES", "ca_ES@valencia"}}, {"ca-ES"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageCodeTest, IsTheLanguagePartOfAnyLocaleSpelling) {
    for (const auto& [identifier, code] :
         std::vector<std::pair<std::string, std::string>>{{"pt-BR", "pt"},
                                                          {"pt_BR.UTF-8", "pt"},
                                                          {"zh-Hans-CN", "zh"},
                                                          {"ja", "ja"},
                                                          {"sr@latin", "sr"}}) {
        EXPECT_EQ(host::languageCodeOf(identifier), code) << identifier;
    }
}

}  // namespace
