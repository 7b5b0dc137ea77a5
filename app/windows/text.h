#pragma once

#include <string>
#include <string_view>

struct HWND__;
using HWND = HWND__ *;

// The window's texts are UTF-8 (widetext.h converts them); one that is not
// is shown empty rather than as some other text.
[[nodiscard]] std::wstring Widen(std::string_view text);

// A window's text (a caption, an edit box's content) in UTF-8.
[[nodiscard]] std::string WindowText(HWND window);
void SetWindowTextUtf8(HWND window, std::string_view text);
