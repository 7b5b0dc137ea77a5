// A yardstick of `make bench`: the utility's window written plainly with Qt
// Widgets, as anyone would: the same controls at the design's places with
// its fonts, colour, icon and picture, each a stock Qt widget on one plain
// window; nothing else (no scrolling, no screen-reader names, no keyboard
// of its own, no saved file). Enter on the focused button closes it.

#include "design.h"

#include <QApplication>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const Design::Form &design = Design::Form1;
    QWidget window;
    window.setWindowTitle(Text(design.caption));
    window.setWindowIcon(QIcon(QStringLiteral(":/gear-32.png")));
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(design.color.red, design.color.green, design.color.blue));
    window.setPalette(palette);
    QFont font(Text(design.fontName));
    font.setPixelSize(design.fontHeight);
    window.setFont(font);
    window.move(design.position.x, design.position.y);
    window.resize(design.size.width, design.size.height);

    QMap<QString, QWidget *> made;
    for (const Design::Control &control : design.controls) {
        QWidget *parent = control.parent.empty() ? &window : made.value(Text(control.parent));
        QWidget *widget = nullptr;
        switch (control.kind) {
        case Design::Kind::Label:
            widget = new QLabel(Text(control.caption), parent);
            break;
        case Design::Kind::Image: {
            auto *picture = new QLabel(parent);
            picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            picture->setPixmap(QPixmap(QStringLiteral(":/gears.png")));
            widget = picture;
            break;
        }
        case Design::Kind::Button: {
            auto *button = new QPushButton(Text(control.caption), parent);
            button->setAutoDefault(true);
            QObject::connect(button, &QPushButton::clicked, &window, &QWidget::close);
            widget = button;
            break;
        }
        case Design::Kind::Edit:
            widget = new QLineEdit(Text(control.caption), parent);
            break;
        case Design::Kind::GroupBox:
            widget = new QGroupBox(parent);
            break;
        case Design::Kind::RadioButton:
            widget = new QRadioButton(Text(control.caption), parent);
            break;
        case Design::Kind::Timer: {
            auto *timer = new QTimer(&window);
            timer->start(control.interval);
            continue;
        }
        }
        if (control.fontHeight > 0) {
            QFont own = widget->font();
            own.setPixelSize(control.fontHeight);
            widget->setFont(own);
        }
        widget->move(control.bounds.left, control.bounds.top);
        if (control.bounds.width > 0)
            widget->resize(control.bounds.width, control.bounds.height);
        else
            widget->adjustSize();
        made.insert(Text(control.name), widget);
    }
    for (const char *name : {"RadioButton13", "RadioButton17", "RadioButton19", "RadioButton21", "RadioButton23"})
        qobject_cast<QRadioButton *>(made.value(QString::fromLatin1(name)))->setChecked(true);
    made.value(Text(design.tabOrder.front()))->setFocus();
    window.show();
    return QApplication::exec();
}
