// The yardstick of `make bench`: the least a Qt Widgets program must do to
// show one window of the utility's size and place. Nothing is drawn in it;
// with --text it shows one line of text, which is what starts Qt's font
// machinery (fontconfig's set-up, the font list, a font engine).

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Vantrel bench minimal"));
    window.move(181, 142);
    window.resize(929, 607);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto *label = new QLabel(QStringLiteral("Configuration Utility for Vantrel"), &window);
        label->move(136, 16);
        label->adjustSize();
    }
    window.show();
    return QApplication::exec();
}
