#pragma once

#include <string>

// Words for a Windows error code, as UTF-8 on one line and without their
// closing period (the error box ends the sentence itself): Windows' own
// words for a code the program names (writefailures.h), from the catalogue
// in the language shown, the same on every system; the system's message for
// any other, in the language shown where Windows has it, else in the
// user's; and where the system has none either (Wine lacks some), the
// program's own words with the code, never a bare number.
[[nodiscard]] std::string SystemErrorText(unsigned long error);
