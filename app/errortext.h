#pragma once

#include <string>
#include <string_view>

// The error box's text, free of any GUI: the window shows it in its box,
// the command line prints it.

// The box's text: the message with "." added when its last character comes
// after "." in character-code order (a letter or a digit, not ")" or "."),
// and is not the ideographic full stop "。".
[[nodiscard]] std::string ErrorBoxText(std::string_view message);
