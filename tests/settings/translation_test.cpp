#include "catalogue.h"
#include "translation.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// Leaves the program's texts in English after each case.
class Translation : public testing::Test
{
protected:
    void TearDown() override { SetLanguage("en"); }
};

// The same mapping serves the environment's locale names, Windows' display
// languages and the browser's navigator.languages.
struct ChoiceCase
{
    std::vector<std::string> tags;
    std::string_view language;
};

TEST_F(Translation, TheFirstLanguageWithACatalogueIsChosen)
{
    const std::vector<ChoiceCase> cases{
        // POSIX locale names, as LANGUAGE, LC_ALL, LC_MESSAGES and LANG hold them.
        {{"de_DE.UTF-8"}, "de"},
        {{"de_AT"}, "de"},
        {{"pt_BR.UTF-8@euro"}, "pt_BR"},
        {{"pt_PT.UTF-8"}, "en"}, // no pt catalogue
        {{"pt"}, "en"},
        {{"fr_CA.ISO-8859-1", "de"}, "fr"},
        {{"sv_SE", "nl_BE"}, "nl"}, // the first with a catalogue
        {{"en_GB", "de"}, "en"},    // English asked for first is English
        {{"zh_CN.GB18030"}, "zh_CN"},
        {{"zh_TW.UTF-8"}, "en"}, // Traditional Chinese: none
        {{"sr@latin"}, "en"},
        // Windows' display languages.
        {{"de-DE"}, "de"},
        {{"zh-Hans-CN"}, "zh_CN"},
        {{"zh-Hant-TW", "ja-JP"}, "ja"},
        {{"pt-BR"}, "pt_BR"},
        {{"ko-KR"}, "ko"},
        {{"tr-TR"}, "tr"},
        // Browsers' navigator.languages.
        {{"zh-CN"}, "zh_CN"},
        {{"zh-Hans"}, "zh_CN"},
        {{"zh"}, "zh_CN"},
        {{"zh-HK", "ru"}, "ru"},
        {{"es-419"}, "es"},
        {{"it-IT-u-ca-gregory"}, "it"},
        {{"PL-pl"}, "pl"},
        // Nothing the program knows, or nothing at all: English.
        {{"C"}, "en"},
        {{"POSIX"}, "en"},
        {{""}, "en"},
        {{"!!!", "de_"}, "de"},
        {{"xx_YY", "deutsch", "d"}, "en"},
        {{"\xc3\xa4\xc3\xa4"}, "en"},
        {{}, "en"},
    };
    for (const ChoiceCase &c : cases) {
        std::string list;
        for (const std::string &tag : c.tags)
            list += "[" + tag + "]";
        EXPECT_EQ(ChooseLanguage(c.tags), c.language) << list;
    }
}

// The environment as gettext reads it, to the language chosen.
struct EnvironmentCase
{
    LocaleEnvironment environment; // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
    std::string_view language;
};

TEST_F(Translation, TheEnvironmentIsReadInGettextsOrder)
{
    const std::vector<EnvironmentCase> cases{
        {{"", "", "", "de_DE.UTF-8"}, "de"},
        {{"", "", "fr_FR.UTF-8", "de_DE.UTF-8"}, "fr"},            // LC_MESSAGES before LANG
        {{"", "ja_JP.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}, "ja"}, // LC_ALL before both
        {{"ru:de", "", "", "de_DE.UTF-8"}, "ru"},                  // LANGUAGE before the locale
        {{"sv:nl:de", "", "", "en_US.UTF-8"}, "nl"},               // its first language with a catalogue
        {{"en_GB:de", "", "", "de_DE.UTF-8"}, "en"},
        {{"::tr:", "", "", "de_DE.UTF-8"}, "tr"},
        {{"xx:rubbish", "", "", "pl_PL.UTF-8"}, "pl"}, // then the locale's own language
        // The C locale gives English, whatever LANGUAGE says.
        {{"de", "C", "", "de_DE.UTF-8"}, "en"},
        {{"de", "POSIX", "", ""}, "en"},
        {{"de", "", "", "C.UTF-8"}, "en"},
        {{"de", "", "", ""}, "en"},
        {{"", "", "", ""}, "en"},
        {{"", "", "", "rubbish"}, "en"},
    };
    for (const EnvironmentCase &c : cases) {
        const LocaleEnvironment &e = c.environment;
        EXPECT_EQ(ChooseLanguage(LanguagesFromEnvironment(e)), c.language)
            << "LANGUAGE=" << e.language << " LC_ALL=" << e.lcAll << " LC_MESSAGES=" << e.lcMessages
            << " LANG=" << e.lang;
    }
}

TEST_F(Translation, GermanComesFromTheCatalogue)
{
    SetLanguage("de");
    EXPECT_EQ(Language(), "de");
    EXPECT_EQ(Tr("Create configuration file"), "Konfiguration erstellen");
    EXPECT_EQ(Tr("Video Quality"), "Videoqualit\xc3\xa4t");
    // The key is the English as the window shows it, its blank included.
    EXPECT_EQ(Tr(" Disable"), "Aus");
    EXPECT_EQ(Tr("Disable"), "Disable");
    // What the catalogue lacks stays English; a context is part of the key.
    EXPECT_EQ(Tr("1296p@30"), "1296p@30");
    EXPECT_EQ(TrC("a context", "Exit"), "Exit");

    SetLanguage("en");
    EXPECT_EQ(Tr("Create configuration file"), "Create configuration file");
    SetLanguage("xx");
    EXPECT_EQ(Language(), "en");
    EXPECT_EQ(Tr("Exit"), "Exit");
}

// The table is searched by halves: every message of every language must be
// found, whatever bytes it starts with, and end with a NUL for the page.
TEST_F(Translation, EveryMessageOfEveryLanguageIsFound)
{
    ASSERT_FALSE(CatalogueLanguages.empty());
    for (const CatalogueLanguage &language : CatalogueLanguages) {
        SetLanguage(language.code);
        ASSERT_EQ(Language(), language.code);
        ASSERT_EQ(language.offsets.size(), CatalogueKeys.size());
        for (std::size_t i = 0; i < CatalogueKeys.size(); ++i) {
            const CatalogueKey &key = CatalogueKeys[i];
            const std::string_view text = TrC(key.context, key.english);
            if (language.offsets[i] == NoText) {
                EXPECT_EQ(text.data(), key.english.data()) << language.code << ": " << key.english;
                continue;
            }
            EXPECT_EQ(text, std::string_view(language.texts + language.offsets[i]))
                << language.code << ": " << key.english;
            EXPECT_FALSE(text.empty()) << language.code << ": " << key.english;
            EXPECT_EQ(std::string_view(text.data(), text.size() + 1).back(), '\0')
                << language.code << ": " << key.english;
        }
    }
}

struct FormatCase
{
    std::string_view text;
    std::string expected;
};

TEST_F(Translation, PlaceholdersAreReplacedByName)
{
    const std::vector<FormatCase> cases{
        {"Cannot write {file}: {reason}", "Cannot write usercfg.txt: the card is full"},
        {"{reason} \xe2\x80\x94 {file}", "the card is full \xe2\x80\x94 usercfg.txt"}, // moved by a language
        {"{file}{file}", "usercfg.txtusercfg.txt"},
        {"{unknown} and {file", "{unknown} and {file"},
        {"{} {{file}} }", "{} {usercfg.txt} }"},
        {"", ""},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(Format(c.text, {{"file", "usercfg.txt"}, {"reason", "the card is full"}}), c.expected) << c.text;
    // A value is put in as it is, never read for placeholders itself.
    EXPECT_EQ(Format("{file}", {{"file", "{reason}"}, {"reason", "x"}}), "{reason}");
}

} // namespace
