/*
 * Wraps Qt's one application object; the static methods too need it constructed first.
 */
#include "tapplication.h"

#include "pictures.h"
#include "tform.h"

#include <QIcon>
#include <QMessageBox>

// Qt keeps hold of argc and argv, so both must outlive this object.
TApplication::TApplication(int &argc, char **argv) : application_(argc, argv) {}

void TApplication::Initialize()
{
    QApplication::setWindowIcon(WindowIcon());
    // Lets Wayland desktops match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantrel-setup"));
}

void TApplication::Run(TForm &mainForm)
{
    mainForm.show();
    QApplication::exec();
}

std::string TApplication::ExeName()
{
    return QCoreApplication::applicationFilePath().toStdString();
}

void TApplication::ErrorBox(const std::string &title, const std::string &text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok);
    // Runs a nested event loop, so timers keep firing until the box closes.
    box.exec();
}
