// The desktop's system language: which locale variable speaks, and the code it gives.
#include "services/language_code.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/system/recording_system.h"
#include "support/case_name.h"

namespace plum::test {
namespace {

// Checks how a locale text becomes a language code, and which environment variable supplies that
// text. A table of LocaleCase rows feeds one parameterised test of languageCodeOfLocale. The
// LocaleEnvironment fixture clears the locale variables before its test and restores them
// afterwards, so localeFromEnvironment sees only what the test has set.
struct LocaleCase {
    const char* what;
    const char* locale;
    const char* code;
};

class LocaleCode : public ::testing::TestWithParam<LocaleCase> {};

// The language part ends at an underscore, a dot or an at sign: "de_DE.UTF-8" and "de@euro" both
// give "de".
TEST_P(LocaleCode, PicksTheCodeByTheLanguagePart) {
    EXPECT_EQ(languageCodeOfLocale(GetParam().locale), GetParam().code);
}

// The region counts for Chinese alone: Taiwan and Hong Kong give "tw", while China, Singapore and
// no region give "zh". A language outside the known codes, such as "nl", falls back to "en", as do
// "C", "POSIX" and the empty text.
INSTANTIATE_TEST_SUITE_P(
    Locales, LocaleCode,
    ::testing::Values(
        LocaleCase{"german_with_region_and_charset", "de_DE.UTF-8", "de"},
        LocaleCase{"arabic", "ar_EG", "ar"}, LocaleCase{"french_bare", "fr", "fr"},
        LocaleCase{"indonesian", "id_ID.UTF-8", "id"}, LocaleCase{"italian", "it_IT", "it"},
        LocaleCase{"japanese", "ja_JP.eucJP", "ja"}, LocaleCase{"korean", "ko_KR.UTF-8", "ko"},
        LocaleCase{"brazilian_portuguese", "pt_BR.UTF-8", "pt"},
        LocaleCase{"russian", "ru_RU.KOI8-R", "ru"}, LocaleCase{"spanish", "es_MX", "es"},
        LocaleCase{"thai", "th_TH", "th"}, LocaleCase{"turkish", "tr_TR.UTF-8", "tr"},
        LocaleCase{"vietnamese", "vi_VN", "vi"},
        LocaleCase{"chinese_of_china", "zh_CN.UTF-8", "zh"}, LocaleCase{"chinese_bare", "zh", "zh"},
        LocaleCase{"chinese_of_taiwan", "zh_TW.Big5", "tw"},
        LocaleCase{"chinese_of_hong_kong", "zh_HK.UTF-8", "tw"},
        LocaleCase{"chinese_of_singapore", "zh_SG", "zh"},
        LocaleCase{"modifier_after_language", "de@euro", "de"},
        LocaleCase{"modifier_after_region", "fr_FR@euro", "fr"}, LocaleCase{"c_locale", "C", "en"},
        LocaleCase{"c_utf8", "C.UTF-8", "en"}, LocaleCase{"posix", "POSIX", "en"},
        LocaleCase{"english", "en_GB.UTF-8", "en"},
        LocaleCase{"language_without_code", "nl_NL.UTF-8", "en"}, LocaleCase{"empty", "", "en"},
        LocaleCase{"region_looking_like_a_language", "en_DE", "en"}),
    caseName<LocaleCase>);

// Sets the locale variables for one test and puts back what was there.
class LocaleEnvironment : public ::testing::Test {
protected:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"};
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The value is copied before unsetenv, which may invalidate the pointer from getenv.
            // An empty optional stands for a variable that was not set, as distinct from one set
            // to an empty text.
            saved_.emplace_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // gtest calls this even after a failed assertion, so the variables are restored either way.
    void TearDown() override {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }

private:
    // Entry i belongs to kNames[i]; SetUp and TearDown must go through the names in the same
    // order.
    std::vector<std::optional<std::string>> saved_;
};

// Variables are set from the weakest to the strongest and the earlier ones stay set, so each new
// answer shows that the later variable wins.
TEST_F(LocaleEnvironment, TheFirstSetAndNonEmptyOfLcAllLcMessagesLangSpeaks) {
    EXPECT_EQ(localeFromEnvironment(), "");
    setenv("LANGUAGE", "ja_JP", 1);  // a list of fallbacks for translations: not the locale
    EXPECT_EQ(localeFromEnvironment(), "");
    setenv("LANG", "fr_FR.UTF-8", 1);
    EXPECT_EQ(localeFromEnvironment(), "fr_FR.UTF-8");
    setenv("LC_MESSAGES", "de_DE.UTF-8", 1);
    EXPECT_EQ(localeFromEnvironment(), "de_DE.UTF-8");
    setenv("LC_ALL", "", 1);  // set but empty: passed over
    EXPECT_EQ(localeFromEnvironment(), "de_DE.UTF-8");
    setenv("LC_ALL", "zh_TW.UTF-8", 1);
    EXPECT_EQ(localeFromEnvironment(), "zh_TW.UTF-8");
}

}  // namespace
}  // namespace plum::test
