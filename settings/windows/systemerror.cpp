#include "systemerror.h"

#include "translation.h"
#include "widetext.h"
#include "writefailures.h"

#include <string_view>

#include <windows.h>

namespace {

// The Windows language of the texts shown: "pt_BR" gives Portuguese
// (Brazil), "de" German (Germany); 0 for English, so that Windows chooses
// as it always did.
LANGID ShownLanguage()
{
    const std::string_view code = Language();
    if (code == "en")
        return 0;
    std::wstring name(code.begin(), code.end()); // ASCII
    for (wchar_t &c : name)
        if (c == L'_')
            c = L'-';
    const LANGID language = LANGIDFROMLCID(LocaleNameToLCID(name.c_str(), 0));
    if (language == 0)
        return 0;
    return SUBLANGID(language) == SUBLANG_NEUTRAL ? MAKELANGID(PRIMARYLANGID(language), SUBLANG_DEFAULT) : language;
}

// Windows' message for error in language, without blanks or the full stop at
// its end; empty when Windows has none in that language.
std::string MessageIn(unsigned long error, LANGID language)
{
    wchar_t *buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                              FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                          nullptr, error, language, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring_view message(buffer, buffer != nullptr ? length : 0);
    while (!message.empty() && std::wstring_view(L" \t\r\n").find(message.back()) != std::wstring_view::npos)
        message.remove_suffix(1);
    if (message.ends_with(L'.') || message.ends_with(L'\x3002')) // "." or, in Chinese and Japanese, "。"
        message.remove_suffix(1);
    std::string reason = Utf8(message);
    ::LocalFree(buffer);
    return reason;
}

} // namespace

std::string SystemErrorText(unsigned long error)
{
    if (const std::string_view words = WindowsWordsFor(error); !words.empty())
        return std::string(words);
    // In the language the program shows, where Windows has its messages in
    // it; else as Windows chooses.
    std::string reason;
    if (const LANGID language = ShownLanguage(); language != 0)
        reason = MessageIn(error, language);
    if (reason.empty())
        reason = MessageIn(error, 0);
    if (!reason.empty())
        return reason;
    // TRANSLATORS: {code} is a Windows error code, a number.
    return Format(Tr("Windows gave no words for this failure (code {code})"), {{"code", std::to_string(error)}});
}
