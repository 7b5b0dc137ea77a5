#pragma once

#include "errortext.h"

#include <functional>
#include <string>
#include <string_view>

// The one place where errors that escape our handlers are shown to the user.

// The program file's name up to its first ".", the first character as it
// is and the rest in lower case: "CamSetup.exe" gives "Camsetup". Folders
// end at "/" or, as on Windows, at "\".
[[nodiscard]] std::string ApplicationTitle(std::string_view programPath);

// Shows message in the platform's modal box with the application title, the
// stop icon and one OK button.
void ShowErrorBox(const std::string &message);

// Replaces the modal box, so that tests can see what would be shown; an
// empty presenter restores the box.
using ErrorBoxPresenter = std::function<void(const std::string &title, const std::string &text)>;
void SetErrorBoxPresenter(ErrorBoxPresenter presenter);

// Shows the exception being handled: EAbort is dropped, an Exception shows
// its message, anything else shows an empty box. Call only inside a catch.
void ShowCurrentException();

// Runs a piece of our code on behalf of the platform, showing whatever
// escapes it. Returns whether it ran to its end.
template <typename Function> bool RunGuarded(Function &&function)
{
    try {
        function();
        return true;
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
