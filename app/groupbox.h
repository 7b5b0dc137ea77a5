#pragma once

#include <QGroupBox>

// A group box as designed: a plain etched frame along its own rectangle, no
// title, the window colour inside. The style's own group box would shade its
// inside and drop its frame below a title line it does not have.
class TGroupBox : public QGroupBox
{
public:
    explicit TGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
