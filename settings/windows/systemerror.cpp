#include "systemerror.h"

#include "widetext.h"
#include "writefailures.h"

#include <string_view>

#include <windows.h>

std::string SystemErrorText(unsigned long error)
{
    if (const std::string_view words = WindowsWordsFor(error); !words.empty())
        return std::string(words);
    wchar_t *buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                                              FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_MAX_WIDTH_MASK,
                                          nullptr, error, 0, reinterpret_cast<wchar_t *>(&buffer), 0, nullptr);
    std::wstring_view message(buffer, buffer != nullptr ? length : 0);
    while (!message.empty() && std::wstring_view(L" \t\r\n").find(message.back()) != std::wstring_view::npos)
        message.remove_suffix(1);
    if (message.ends_with(L'.'))
        message.remove_suffix(1);
    std::string reason = Utf8(message);
    ::LocalFree(buffer);
    return reason.empty() ? "Windows gave no words for this failure (code " + std::to_string(error) + ")" : reason;
}
