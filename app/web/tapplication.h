#pragma once

#include <string>

class TForm;

// The program on the web page: its main window's message loop over the
// page's event queue (events.h), and its error box, a modal <dialog>.
class TApplication
{
public:
    TApplication() = default;

    // The window icon as the page's icon.
    void Initialize();
    // Shows the main window and handles events until it closes.
    void Run(TForm &mainForm);

    // The page's program file: "vantrel-setup", whatever the page's file is called.
    [[nodiscard]] static std::string ExeName();
    // The modal <dialog id=ErrorBox>: the stop icon, title, text and one OK
    // button; returns once it is closed, the clock ticking meanwhile.
    static void ErrorBox(const std::string &title, const std::string &text);
};
