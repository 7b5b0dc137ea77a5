#include "groupbox.h"

#include <QPainter>
#include <qdrawutil.h>

TGroupBox::TGroupBox(QWidget *parent) : QGroupBox(parent) {}

void TGroupBox::paintEvent(QPaintEvent * /*event*/)
{
    QPainter painter(this);
    // Sunken, one pixel, no fill: a dark line with a light one beside it.
    qDrawShadeRect(&painter, rect(), palette(), true, 1, 0, nullptr);
}
