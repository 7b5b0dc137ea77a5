#include "translation.h"

#include "catalogue.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace {

// The language shown, or nullptr for English.
const CatalogueLanguage *current = nullptr;

const CatalogueLanguage *LanguageWithCode(std::string_view code)
{
    const auto found = std::find_if(CatalogueLanguages.begin(), CatalogueLanguages.end(),
                                    [code](const CatalogueLanguage &language) { return language.code == code; });
    return found == CatalogueLanguages.end() ? nullptr : &*found;
}

// A language tag's parts: "zh-Hans-CN" or "zh_CN.UTF-8@euro" gives zh,
// Hans or empty, CN; the language in lower case, the script in title case,
// the country in upper case.
struct Tag
{
    std::string language;
    std::string script;
    std::string region;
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

bool AllOf(std::string_view text, bool (*test)(char))
{
    return std::all_of(text.begin(), text.end(), test);
}

std::string Cased(std::string_view text, bool firstUpper, bool restUpper)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const bool upper = i == 0 ? firstUpper : restUpper;
        if (upper && out[i] >= 'a' && out[i] <= 'z')
            out[i] = static_cast<char>(out[i] - 'a' + 'A');
        else if (!upper && out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

std::optional<Tag> ParseTag(std::string_view text)
{
    text = text.substr(0, text.find_first_of(".@")); // a POSIX locale's codeset and modifier
    Tag tag;
    bool first = true;
    while (!text.empty() || first) {
        const std::size_t end = text.find_first_of("-_");
        const std::string_view part = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (first) {
            if (part.size() < 2 || part.size() > 3 || !AllOf(part, IsLetter))
                return std::nullopt;
            tag.language = Cased(part, false, false);
            first = false;
        } else if (part.size() == 1) {
            break; // an extension or private use: nothing the choice needs
        } else if (part.size() == 4 && AllOf(part, IsLetter) && tag.script.empty() && tag.region.empty()) {
            tag.script = Cased(part, true, false);
        } else if (((part.size() == 2 && AllOf(part, IsLetter)) || (part.size() == 3 && AllOf(part, IsDigit))) &&
                   tag.region.empty()) {
            tag.region = Cased(part, true, true);
        }
    }
    return tag;
}

// The catalogue codes that could serve a tag, best first.
std::vector<std::string> Candidates(const Tag &tag)
{
    if (tag.language == "zh") {
        const bool traditional =
            tag.script == "Hant" ||
            (tag.script.empty() && (tag.region == "TW" || tag.region == "HK" || tag.region == "MO"));
        return {traditional ? "zh_TW" : "zh_CN"};
    }
    std::vector<std::string> codes;
    if (!tag.region.empty())
        codes.push_back(tag.language + "_" + tag.region);
    codes.push_back(tag.language);
    return codes;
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
    const auto key = std::tie(context, english);
    const auto entry = std::lower_bound(current->entries.begin(), current->entries.end(), key,
                                        [](const CatalogueEntry &candidate, const auto &wanted) {
                                            return std::tie(candidate.context, candidate.english) < wanted;
                                        });
    if (entry == current->entries.end() || entry->context != context || entry->english != english)
        return english;
    return entry->text;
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
        const std::string_view name = close == std::string_view::npos ? std::string_view{} : text.substr(1, close - 1);
        const auto *value = std::find_if(values.begin(), values.end(),
                                         [name](const Placeholder &candidate) { return candidate.name == name; });
        if (name.empty() || value == values.end()) {
            out += '{';
            text = text.substr(1);
            continue;
        }
        out += value->value;
        text = text.substr(close + 1);
    }
    return out;
}

void SetLanguage(std::string_view code)
{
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
        if (tag->language == "en")
            return "en";
        for (const std::string &code : Candidates(*tag))
            if (const CatalogueLanguage *language = LanguageWithCode(code))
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
