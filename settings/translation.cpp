/*
 * Holds the chosen language as one pointer into the compiled catalogue and finds each text there
 * by binary search. At start the user's tags are parsed and matched against the catalogue in order
 * of preference, and the code that results sets the pointer that later lookups read. While the
 * pointer is null, lookups hand back the English they were given, so such a result views the
 * caller's own characters and lasts only as long as they do. Filling in placeholders is a separate
 * step on the finished text and does not touch the language.
 */
#include "translation.h"

#include "catalogue.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The language shown, or nullptr for English.
const CatalogueLanguage *current = nullptr;

// Compares exactly, case included, so tags have to go through LanguageForTag first: "de_AT" does
// not find "de" here.
const CatalogueLanguage *LanguageWithCode(std::string_view code)
{
    const auto found = std::find_if(CatalogueLanguages.begin(), CatalogueLanguages.end(),
                                    [code](const CatalogueLanguage &language) { return language.code == code; });
    return found == CatalogueLanguages.end() ? nullptr : &*found;
}

// A language tag's parts: "zh-Hans-CN" or "zh_CN.UTF-8@euro" gives zh,
// Hans or empty, CN, in the case the tag has them. Views only: the page
// carries no more code than it needs.
struct Tag
{
    std::string_view language;
    std::string_view script;
    std::string_view region;
};

// ASCII only, whatever the C library's locale: tags are ASCII.
bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A template, not a function pointer: an indirect call would make the
// page's Asyncify instrument every caller up to main.
template <class Test> bool AllOf(std::string_view text, Test test)
{
    return std::all_of(text.begin(), text.end(), test);
}

// The sizes are compared first because std::equal gets no end for b and would read past a shorter
// one.
bool SameLetters(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<Tag> ParseTag(std::string_view text)
{
    text = text.substr(0, text.find_first_of(".@")); // a POSIX locale's codeset and modifier
    Tag tag;
    bool first = true;
    // The test of first lets an empty text in once, so that it fails the length check below
    // instead of giving a Tag without a language.
    while (!text.empty() || first) {
        const std::size_t end = text.find_first_of("-_");
        const std::string_view part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (first) {
            if (part.size() < 2 || part.size() > 3 || !AllOf(part, IsLetter))
                return std::nullopt;
            tag.language = part;
            first = false;
        } else if (part.size() == 1) {
            // Stopping here keeps the "at" of "de-x-at" from being taken for a region.
            break; // an extension or private use: nothing the choice needs
        } else if (part.size() == 4 && AllOf(part, IsLetter) && tag.script.empty() && tag.region.empty()) {
            tag.script = part;
        } else if (((part.size() == 2 && AllOf(part, IsLetter)) || (part.size() == 3 && AllOf(part, IsDigit))) &&
                   tag.region.empty()) {
            // Three digits are a region too, as in "es-419". A part that fits no branch, such as
            // "1996" in "de-1996-AT", is skipped and the region after it is still found.
            tag.region = part;
        }
    }
    return tag;
}

// The catalogue's language for a tag: its language and country ("pt_BR"),
// else its language alone ("de" for de_AT); Chinese by its script.
const CatalogueLanguage *LanguageForTag(const Tag &tag)
{
    if (SameLetters(tag.language, "zh")) {
        // A script outweighs the region: zh-Hant-CN is traditional and zh-Hans-TW is not.
        const bool traditional =
            SameLetters(tag.script, "Hant") ||
            (tag.script.empty() &&
             (SameLetters(tag.region, "TW") || SameLetters(tag.region, "HK") || SameLetters(tag.region, "MO")));
        return LanguageWithCode(traditional ? "zh_TW" : "zh_CN");
    }
    // Only remembered during the loop, since an entry with the tag's country may come later and is
    // the better match. A bare "pt" never matches "pt_BR", because an entry with a country needs a
    // region in the tag.
    const CatalogueLanguage *languageAlone = nullptr;
    for (const CatalogueLanguage &language : CatalogueLanguages) {
        const std::size_t separator = language.code.find('_');
        if (!SameLetters(language.code.substr(0, separator), tag.language))
            continue;
        if (separator == std::string_view::npos)
            languageAlone = &language;
        else if (!tag.region.empty() && SameLetters(language.code.substr(separator + 1), tag.region))
            return &language;
    }
    return languageAlone;
}

bool IsCLocale(std::string_view locale)
{
    locale = locale.substr(0, locale.find('.'));
    return locale == "C" || locale == "POSIX";
}

} // namespace

std::string_view Tr(std::string_view english)
{
    return TrC({}, english);
}

std::string_view TrC(std::string_view context, std::string_view english)
{
    if (current == nullptr)
        return english;
    // The search relies on CatalogueKeys being sorted by context, then English, in the order of
    // this comparison.
    const auto key = std::lower_bound(CatalogueKeys.begin(), CatalogueKeys.end(), CatalogueKey{context, english},
                                      [](const CatalogueKey &a, const CatalogueKey &b) {
                                          return std::tie(a.context, a.english) < std::tie(b.context, b.english);
                                      });
    // lower_bound gives the first key not less than the one sought, which may be a different text.
    if (key == CatalogueKeys.end() || key->context != context || key->english != english)
        return english;
    // A key's position is also its index into the language's offsets, so both tables must keep the
    // same order.
    const std::uint32_t offset = current->offsets[static_cast<std::size_t>(key - CatalogueKeys.begin())];
    return offset == NoText ? english : std::string_view(current->texts + offset);
}

std::string Format(std::string_view text, std::initializer_list<Placeholder> values)
{
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const std::size_t open = text.find('{');
        out += text.substr(0, open);
        if (open == std::string_view::npos)
            break;
        text = text.substr(open);
        const std::size_t close = text.find('}');
        // Without a closing brace the name is empty, which the test below treats like "{}": the
        // brace stays as text.
        const std::string_view name = close == std::string_view::npos ? std::string_view{} : text.substr(1, close - 1);
        const auto *value = std::find_if(values.begin(), values.end(),
                                         [name](const Placeholder &candidate) { return candidate.name == name; });
        if (name.empty() || value == values.end()) {
            out += '{';
            // Only the brace is passed over, so in "{a {file}" the inner {file} is still replaced.
            text = text.substr(1);
            continue;
        }
        // The value goes straight to out and is not searched again, so braces within it stay as
        // they are.
        out += value->value;
        text = text.substr(close + 1);
    }
    return out;
}

void SetLanguage(std::string_view code)
{
    // "en" has no catalogue entry, so it sets nullptr just as an unknown code does.
    current = LanguageWithCode(code);
}

std::string_view Language()
{
    return current == nullptr ? std::string_view("en") : current->code;
}

std::string_view ChooseLanguage(std::span<const std::string> tags)
{
    for (const std::string &text : tags) {
        const std::optional<Tag> tag = ParseTag(text);
        if (!tag)
            continue;
        // Tested before the catalogue, which has no English: otherwise "en-US" followed by "de"
        // would choose German.
        if (SameLetters(tag->language, "en"))
            return "en";
        if (const CatalogueLanguage *language = LanguageForTag(*tag))
            return language->code;
    }
    return "en";
}

std::vector<std::string> LanguagesFromEnvironment(const LocaleEnvironment &environment)
{
    std::string_view locale = environment.lcAll;
    if (locale.empty())
        locale = environment.lcMessages;
    if (locale.empty())
        locale = environment.lang;
    if (locale.empty() || IsCLocale(locale))
        return {};
    std::vector<std::string> languages;
    std::string_view list = environment.language;
    while (!list.empty()) {
        const std::size_t colon = list.find(':');
        // Empty entries are dropped: "de::fr" gives de and fr.
        if (colon != 0)
            languages.emplace_back(list.substr(0, colon));
        list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
    languages.emplace_back(locale);
    return languages;
}

std::string_view UseUserLanguage()
{
    const std::vector<std::string> languages = UserLanguages();
    SetLanguage(ChooseLanguage(languages));
    return Language();
}
