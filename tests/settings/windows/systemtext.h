#pragma once

#include <windows.h>

#include <iterator>
#include <string>
#include <string_view>

// The system's own words for error, looked up here rather than written out:
// they differ between languages, and Wine words them apart from Windows
// ("Access denied." against "Access is denied."). The line end and the
// closing period are left off, as the error box adds its own.
inline std::string SystemText(DWORD error)
{
    wchar_t text[512] = {};
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                          text, static_cast<DWORD>(std::size(text)), nullptr);
    std::wstring_view message(text, length);
    while (message.ends_with(L"\r\n"))
        message.remove_suffix(2);
    if (message.ends_with(L'.'))
        message.remove_suffix(1);
    if (message.empty()) // no text for this code on this system (Wine lacks some)
        return "System error " + std::to_string(error);
    char utf8[2048] = {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), utf8,
                                           static_cast<int>(sizeof utf8), nullptr, nullptr);
    return {utf8, static_cast<std::size_t>(size)};
}
