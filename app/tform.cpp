#include "tform.h"

#include <QEvent>
#include <QMargins>
#include <QWindow>

TForm::TForm(QPoint framePosition, QSize frameSize, QWidget *parent)
    : QScrollArea(parent), client_(new QWidget), framePosition_(framePosition), frameSize_(frameSize)
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true); // extra room shows the window colour, controls stay put
    setWidget(client_);
    // Until the frame is known, take it as zero (as without a window manager).
    move(framePosition_);
    resize(frameSize_);
}

void TForm::FitContentToControls()
{
    const QRect reach = client_->childrenRect();
    client_->setMinimumSize(reach.right() + 1, reach.bottom() + 1);
}

bool TForm::event(QEvent *event)
{
    // A window manager tells the frame's size some time after the window
    // is shown; it moves or exposes the window when it does.
    const QEvent::Type type = event->type();
    if (!frameApplied_ && (type == QEvent::Move || type == QEvent::Expose || type == QEvent::Show))
        ApplyFrameMargins();
    return QScrollArea::event(event);
}

void TForm::ApplyFrameMargins()
{
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull())
        return;
    frameApplied_ = true;
    resize(frameSize_.shrunkBy(frame));
    move(framePosition_);
}
