#include "text.h"

#include "widetext.h"

#include <windows.h>

std::wstring Widen(std::string_view text)
{
    return Wide(text).value_or(std::wstring());
}

std::string WindowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Utf8(text);
}

void SetWindowTextUtf8(HWND window, std::string_view text)
{
    SetWindowTextW(window, Widen(text).c_str());
}
