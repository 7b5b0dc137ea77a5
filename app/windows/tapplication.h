#pragma once

#include <string>

class TForm;

// The program on the platform's own controls: its main window's message
// loop, with the dialog manager's keyboard, and its error box.
class TApplication
{
public:
    TApplication() = default;

    // The common controls of the manifest's version 6, before any window is made.
    void Initialize();
    // Shows the main window and handles messages until it closes.
    void Run(TForm &mainForm);

    // The running program's file, in UTF-8.
    [[nodiscard]] static std::string ExeName();
    // A modal box with the stop icon, title, text and one OK button.
    static void ErrorBox(const std::string &title, const std::string &text);
};
