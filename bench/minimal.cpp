// The yardstick of `make bench`: the least a Qt Widgets program must do to
// show one window of the utility's size and place. Nothing is drawn in it.

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantrel bench minimal"));
    window.move(181, 142);
    window.resize(929, 607);
    window.show();
    return QApplication::exec();
}
