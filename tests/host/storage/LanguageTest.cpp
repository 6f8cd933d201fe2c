/*
 * Checks preferredLanguages against combinations of LANGUAGE, LC_ALL and LANG. A non-empty
 * LANGUAGE list wins, and its empty items are dropped; otherwise LC_ALL and then LANG give one
 * locale, with C, C.UTF-8 and POSIX counting as unset; the fallback is en. The codeset and
 * modifier are dropped from a locale name and its underscore becomes a hyphen.
 */
#include "host/storage/Language.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/StorageSandbox.h"

using testing_support::ScopedEnvironment;

namespace {

TEST(Language, PreferredLanguagesComeFromTheLocaleEnvironment) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lang;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, {"en"}},
        {nullptr, nullptr, "pt_BR.UTF-8", {"pt-BR"}},
        {nullptr, nullptr, "sv_SE.ISO-8859-1@euro", {"sv-SE"}},
        {nullptr, nullptr, "ja", {"ja"}},
        {nullptr, "de_DE.UTF-8", "fr_FR.UTF-8", {"de-DE"}},
        {"ko_KR:en_US", "de_DE.UTF-8", "fr_FR.UTF-8", {"ko-KR", "en-US"}},
        {"::nl::", nullptr, nullptr, {"nl"}},
        {"", nullptr, "it_IT.UTF-8", {"it-IT"}},
        {nullptr, "C", "es_ES.UTF-8", {"es-ES"}},
        {nullptr, "C.UTF-8", nullptr, {"en"}},
        {nullptr, nullptr, "POSIX", {"en"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "-") +
                     " LC_ALL=" + (c.lcAll ? c.lcAll : "-") + " LANG=" + (c.lang ? c.lang : "-"));
        ScopedEnvironment language("LANGUAGE", c.language);
        ScopedEnvironment lcAll("LC_ALL", c.lcAll);
        ScopedEnvironment lang("LANG", c.lang);
        EXPECT_EQ(host::preferredLanguages(), c.expected);
    }
}

}  // namespace
