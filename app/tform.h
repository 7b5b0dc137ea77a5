#pragma once

#include <QPoint>
#include <QScrollArea>
#include <QSize>

// A top-level window as the designer lays it out: controls at fixed places
// in a client area that scrolls once the window is smaller than its content,
// and an outer frame placed and sized as designed, frame included.
class TForm : public QScrollArea
{
public:
    // The window's frame goes to framePosition with frameSize, title bar and
    // borders included, once the window system tells their size.
    TForm(QPoint framePosition, QSize frameSize, QWidget *parent = nullptr);

    // The parent of the controls; its origin is the client area's top left.
    [[nodiscard]] QWidget *Client() const { return client_; }

    // The window's title.
    [[nodiscard]] QString Caption() const { return windowTitle(); }
    void SetCaption(const QString &caption) { setWindowTitle(caption); }

protected:
    // Makes the content as large as the controls reach; call after building them.
    void FitContentToControls();

    bool event(QEvent *event) override;

private:
    void ApplyFrameMargins();

    QWidget *client_;
    QPoint framePosition_;
    QSize frameSize_;
    bool frameApplied_ = false;
};
