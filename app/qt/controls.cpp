#include "controls.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <qdrawutil.h>

namespace {

// Name, font and place from the design. The font keeps the faces of the
// parent's (the design's face and its fallbacks) at the design's height.
void Place(QWidget *control, const Design::Control &design)
{
    control->setObjectName(QString::fromUtf8(design.name));
    if (design.fontHeight > 0) {
        QFont font = control->font();
        font.setPixelSize(design.fontHeight);
        control->setFont(font);
    }
    const Design::Rect &r = design.bounds;
    control->setGeometry(r.left, r.top, r.width, r.height);
}

// The picture, as large as its SVG says in logical pixels, drawn for the
// screen's pixel density: a picture blown up at 200 % is blurred.
QPixmap Picture(std::string_view name, qreal devicePixelRatio)
{
    QSvgRenderer svg(QStringLiteral(":/%1.svg").arg(QString::fromUtf8(name)));
    QImage image((QSizeF(svg.defaultSize()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return QPixmap::fromImage(image);
}

} // namespace

TLabel::TLabel(QWidget *parent, const Design::Control &design) : QLabel(QString::fromUtf8(design.caption), parent)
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
    : QPushButton(QString::fromUtf8(design.caption), parent)
{
    Place(this, design);
    setAutoDefault(true);
    connect(this, &QPushButton::clicked, this, [this] {
        if (onClick_)
            onClick_(this);
    });
}

TEdit::TEdit(QWidget *parent, const Design::Control &design) : QLineEdit(QString::fromUtf8(design.caption), parent)
{
    Place(this, design);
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
    : QRadioButton(QString::fromUtf8(design.caption), parent)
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
