#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program holds text as UTF-8; the system's wide calls take UTF-16 (the
// narrow ones would read the ANSI code page instead).

// utf8 in UTF-16, or nothing, with the last error set, for bytes that are
// not UTF-8: a name must never turn into another one.
[[nodiscard]] std::optional<std::wstring> Wide(std::string_view utf8);

// The system's UTF-16 in UTF-8; an unpaired surrogate becomes U+FFFD.
[[nodiscard]] std::string Utf8(std::wstring_view wide);
