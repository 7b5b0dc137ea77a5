#include "keptpanel.h"

#include <QPainter>
#include <QStyleOptionFrame>
#include <QWidget>

#include <cmath>

void KeptPanelStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                   const QWidget *widget) const
{
    const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
    const QTransform &transform = painter->transform();
    const qreal ratio = painter->device()->devicePixelRatioF();
    // Only where a copy lands on whole pixels: at a fractional ratio or under
    // a scaling painter, the style draws as it always does.
    const bool copies = element == PE_PanelLineEdit && frame != nullptr && widget != nullptr &&
                        transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
                        transform.dy() == std::floor(transform.dy()) && ratio == std::floor(ratio);
    if (!copies) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const Key key{option->rect.size(), static_cast<int>(ratio),    static_cast<int>(option->state),
                  option->direction,   option->palette.cacheKey(), frame->lineWidth};
    if (panel_.isNull() || key != key_) {
        panel_ = QPixmap(option->rect.size() * key.pixelRatio);
        panel_.setDevicePixelRatio(ratio);
        // The window's background, which the edit is drawn over.
        panel_.fill(option->palette.color(QPalette::Window));
        QPainter kept(&panel_);
        QStyleOptionFrame at = *frame;
        at.rect.moveTo(0, 0);
        QProxyStyle::drawPrimitive(element, &at, &kept, widget);
        key_ = key;
    }
    painter->drawPixmap(option->rect.topLeft(), panel_);
}
