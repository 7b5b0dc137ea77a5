#include "systemerror.h"

#include <climits>
#include <string_view>

#include <windows.h>

namespace {

// The system's UTF-16 text as UTF-8.
std::string Utf8(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
    return text;
}

} // namespace

std::string SystemErrorText(unsigned long error)
{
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
    // Not every code has a text on every system (Wine lacks some).
    return reason.empty() ? "System error " + std::to_string(error) : reason;
}
