// Prints where e2e.sh clicks each named control of the window: one line
// "NAME X Y" per control, in window coordinates. A radio button is clicked
// on its round mark (a click beside a short caption misses the button),
// anything else in its centre. Built from the program's own window code and
// run on the offscreen platform, in an empty folder, so that no saved
// selections are read.

#include "Unit1.h"
#include "errorbox.h"

#include <QApplication>
#include <QDir>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QApplication application(argc, argv);
    const QTemporaryDir empty;
    if (!empty.isValid() || !QDir::setCurrent(empty.path()))
        return 1;
    SetErrorBoxPresenter(
        [](const std::string & /*title*/, const std::string &text) { std::fprintf(stderr, "%s\n", text.c_str()); });

    TForm1 form;
    form.show(); // lays out the scroll area, whose content is the client area
    for (const QWidget *control : form.findChildren<QWidget *>()) {
        const QString name = control->objectName();
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue;
        QPoint point = control->rect().center();
        if (const auto *radioButton = qobject_cast<const QRadioButton *>(control)) {
            QStyleOptionButton option;
            option.initFrom(radioButton);
            point =
                radioButton->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radioButton).center();
        }
        point = control->mapTo(&form, point);
        std::printf("%s %d %d\n", qPrintable(name), point.x(), point.y());
    }
    return 0;
}
