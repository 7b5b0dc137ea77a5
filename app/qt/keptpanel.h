#pragma once

#include <QPixmap>
#include <QProxyStyle>

// The date box's frame and fill, drawn once by the window's style and kept:
// the date box shows a new text every second, a line edit repaints all of
// itself on each, and stroking its antialiased frame was most of what the
// program did while sitting open. Kept with the window's background under
// it, so that copying it gives the very pixels the style draws there.
class KeptPanelStyle : public QProxyStyle
{
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;

private:
    struct Key
    {
        QSize size;
        int pixelRatio = 0;
        int state = 0;
        int direction = 0;
        qint64 palette = 0;
        int lineWidth = 0;
        bool operator==(const Key &) const = default;
    };
    mutable Key key_;
    mutable QPixmap panel_;
};
