#pragma once

#include <QApplication>

#include <string>

class TForm;

// The program on Qt: the application object, its main window and its error box.
class TApplication
{
public:
    TApplication(int &argc, char **argv);

    // The program's icon and desktop entry, before any window is made.
    void Initialize();
    // Shows the main window and handles events until it closes.
    void Run(TForm &mainForm);

    // The running program's file, in UTF-8.
    [[nodiscard]] static std::string ExeName();
    // A modal box with the stop icon, title, text and one OK button.
    static void ErrorBox(const std::string &title, const std::string &text);

private:
    QApplication application_;
};
