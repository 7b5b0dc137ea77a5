#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The program's texts in the user's language. English is written in the
// sources; the other languages come from the catalogue in po/ (gettext's
// format), compiled into the program while building: no gettext library at
// run time. scripts/update-po.sh finds the texts to translate by the marks
// below (Tr, TrC, N_ in C++; Module.vantrelTr in app/web/page.js).

// Marks a text where it is only named, in a table, to be translated where
// it is shown: {.caption = N_("Exit")}, then Tr(control.caption).
#define N_(text) text

// The text in the chosen language. english is the catalogue's key (msgid)
// byte for byte, blanks included; English, or a text the language does not
// have, gives english itself.
[[nodiscard]] std::string_view Tr(std::string_view english);

// The same for an English text that needs two translations: context (the
// catalogue's msgctxt) tells them apart, for example TrC("group title", "Color").
[[nodiscard]] std::string_view TrC(std::string_view context, std::string_view english);

// A value for a {name} in a text, so that each language puts it where its
// grammar needs it: Format(Tr("Cannot write {file}: {reason}"), {{"file", name}, {"reason", why}}).
struct Placeholder
{
    std::string_view name;
    std::string_view value;
};

// text with each {name} replaced by its value; a {name} without a value,
// or any other brace, is kept as it is.
[[nodiscard]] std::string Format(std::string_view text, std::initializer_list<Placeholder> values);

// The language texts are shown in, as a catalogue's code ("de", "pt_BR",
// po/LINGUAS) or "en". An unknown code gives English.
void SetLanguage(std::string_view code);
[[nodiscard]] std::string_view Language();

// The code of the first language in tags that the program has: "en" where
// English comes first or none is known. Takes POSIX locale names
// ("de_AT.UTF-8", "pt_BR.UTF-8@euro") and Windows' and browsers' language
// tags ("de-DE", "zh-Hans-CN") alike; a country falls back to its language
// ("de_AT" to "de", "pt_PT" to a "pt" catalogue only); Chinese goes by its
// script (zh, zh-Hans, zh_CN and zh_SG are Simplified Chinese, zh_CN;
// zh-Hant, zh_TW, zh_HK and zh_MO are Traditional, which has no catalogue).
// Anything else ("C", "POSIX", rubbish, an empty tag) is passed over.
[[nodiscard]] std::string_view ChooseLanguage(std::span<const std::string> tags);

// The locale variables gettext reads, as they are set (empty when unset).
struct LocaleEnvironment
{
    std::string_view language;   // LANGUAGE: a list, "de:fr"
    std::string_view lcAll;      // LC_ALL
    std::string_view lcMessages; // LC_MESSAGES
    std::string_view lang;       // LANG
};

// The languages the environment asks for, in gettext's order, for
// ChooseLanguage: LANGUAGE's list, then the locale (the first of LC_ALL,
// LC_MESSAGES and LANG that is set), whether or not that locale is
// installed. With no locale, or the C or POSIX locale (C.UTF-8 too), none:
// as with gettext, LC_ALL=C gives English whatever LANGUAGE says, so
// that scripts can ask for it. Unlike gettext, a LANGUAGE list that holds no
// language the program has is followed by the locale's own language, not English.
[[nodiscard]] std::vector<std::string> LanguagesFromEnvironment(const LocaleEnvironment &environment);

// The user's languages, first preferred first: on Linux and macOS the
// environment (above); on Windows the user's display languages
// (GetUserPreferredUILanguages: "de-DE"); in the browser navigator.languages.
[[nodiscard]] std::vector<std::string> UserLanguages();

// Shows the texts in the user's language: what each program's entry does
// first. Returns the language's code.
std::string_view UseUserLanguage();
