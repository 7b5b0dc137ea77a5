#include "translation.h"

#include <windows.h>

#include "widetext.h"

// The user's display languages, as Windows names them ("de-DE",
// "zh-Hans-CN"), first preferred first; the same for the window and the
// console program.
std::vector<std::string> UserLanguages()
{
    ULONG count = 0;
    ULONG size = 0;
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) || size == 0)
        return {};
    std::wstring names(size, L'\0');
    if (!GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size))
        return {};
    // One name after another, each ended by a NUL, the list by another.
    std::vector<std::string> languages;
    for (std::size_t start = 0; start < names.size() && names[start] != L'\0';) {
        const std::size_t end = names.find(L'\0', start);
        languages.push_back(Utf8(names.substr(start, end - start)));
        start = end + 1;
    }
    return languages;
}
