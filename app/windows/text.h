#pragma once

#include <string>
#include <string_view>

// UTF-8, as the shared code holds text, and UTF-16, as the system's wide
// calls take it.
[[nodiscard]] std::wstring Widen(std::string_view text);
[[nodiscard]] std::string Narrow(std::wstring_view text);
