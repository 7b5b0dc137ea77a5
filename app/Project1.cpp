// The program entry: builds the one window and runs it until it closes.

#include "Unit1.h"
#include "errorbox.h"

#include <QApplication>
#include <QIcon>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    std::unique_ptr<TForm1> form;
    RunGuarded([&] {
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/gear-32.png")));
        // Lets Wayland desktops match the window to its menu entry and icon.
        QGuiApplication::setDesktopFileName(QStringLiteral("vantrel-setup"));
        form = std::make_unique<TForm1>();
        form->show();
        QApplication::exec();
    });
    return 0; // errors were shown in the box; the exit status is always 0
}
