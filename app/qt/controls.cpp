#include "controls.h"

#include "keptpanel.h"
#include "pictures.h"
#include "translation.h"

#include <QGuiApplication>
#include <QPainter>
#include <qdrawutil.h>

namespace {

// The design's font for a control on parent: the parent's faces (the
// design's face or its stand-in) at the design's height.
QFont DesignFont(const QWidget *parent, const Design::Control &design)
{
    QFont font = parent->font();
    font.setPixelSize(design.fontHeight);
    return font;
}

// Name, font and place from the design.
void Place(QWidget *control, const Design::Control &design)
{
    control->setObjectName(QString::fromUtf8(design.name));
    if (design.fontHeight > 0)
        control->setFont(DesignFont(control->parentWidget(), design));
    const Design::Rect &r = design.bounds;
    control->setGeometry(r.left, r.top, r.width, r.height);
}

} // namespace

TLabel::TLabel(QWidget *parent, const Design::Control &design) : QLabel(QString::fromUtf8(Tr(design.caption)), parent)
{
    // Without a buddy, "&" is shown as it is: no shortcut.
    Place(this, design);
    adjustSize();
}

TImage::TImage(QWidget *parent, const Design::Control &design) : QLabel(parent)
{
    Place(this, design);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setPixmap(Picture(design.picture, devicePixelRatioF()));
}

TButton::TButton(QWidget *parent, const Design::Control &design)
    : QPushButton(QString::fromUtf8(Tr(design.caption)), parent)
{
    Place(this, design);
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onClick_)
            onClick_(this);
    });
}

InItsOwnFont::InItsOwnFont(const QFont &font) : applicationFont_(QGuiApplication::font())
{
    // Qt's own, not QApplication's: that would also drop the fonts a desktop
    // theme gives each kind of widget, such as the error box's.
    QGuiApplication::setFont(font);
}

void InItsOwnFont::Made() const
{
    QGuiApplication::setFont(applicationFont_);
}

TEdit::TEdit(QWidget *parent, const Design::Control &design)
    : InItsOwnFont(DesignFont(parent, design)), QLineEdit(QString::fromUtf8(design.caption))
{
    Made();
    // Its own font before its parent: a line edit lays its text out again in
    // each font it gets, and made on the window it would first lay it out in
    // the window's, a size nothing is drawn in.
    setFont(DesignFont(parent, design));
    setParent(parent);
    Place(this, design);
    auto *style = new KeptPanelStyle;
    style->setParent(this);
    setStyle(style);
    // Any other change of the selection is the user's, and told as it is.
    connect(this, &QLineEdit::selectionChanged, this, [this] { selectedOnEntry_ = false; });
}

void TEdit::SetText(std::string_view text)
{
    quiet_ = true;
    setText(QString::fromUtf8(text));
    quiet_ = false;
}

void TEdit::focusInEvent(QFocusEvent *event)
{
    const bool selected = hasSelectedText();
    quiet_ = true;
    QLineEdit::focusInEvent(event);
    quiet_ = false;
    selectedOnEntry_ = !selected && hasSelectedText();
}

TGroupBox::TGroupBox(QWidget *parent, const Design::Control &design) : QGroupBox(parent)
{
    Place(this, design);
}

void TGroupBox::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    // Sunken, one pixel, no fill: a dark line with a light one beside it.
    qDrawShadeRect(&painter, rect(), palette(), true, 1, 0, nullptr);
}

TRadioButton::TRadioButton(QWidget *parent, const Design::Control &design)
    : QRadioButton(QString::fromUtf8(Tr(design.caption)), parent)
{
    Place(this, design);
}

TTimer::TTimer(QWidget *parent, const Design::Control &design) : QTimer(parent)
{
    setObjectName(QString::fromUtf8(design.name));
    setInterval(design.interval);
    connect(this, &QTimer::timeout, this, [this] {
        if (onTimer_)
            onTimer_(this);
    });
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled)
        start();
    else
        stop();
}
