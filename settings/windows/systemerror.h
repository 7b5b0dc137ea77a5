#pragma once

#include <string>

// The system's message for a Windows error code, in the user's language, as
// UTF-8 on one line and without its closing period (the error box ends the
// sentence itself); "System error N" where the system has no text for it.
[[nodiscard]] std::string SystemErrorText(unsigned long error);
