#pragma once

#include "design.h"

#include <QPoint>
#include <QScrollArea>
#include <QSize>

#include <string>
#include <string_view>

// A top-level window as the designer lays it out: controls at fixed places
// in a client area that scrolls once the window is smaller than its content,
// and an outer frame placed and sized as designed, frame included.
class TForm : public QScrollArea
{
public:
    // The window of design, still without controls. Its frame goes to the
    // designed place and size, title bar and borders included, once the
    // window system tells their size.
    explicit TForm(const Design::Form &design);

    // The parent of the controls; its origin is the client area's top left.
    [[nodiscard]] QWidget *Client() const { return client_; }

    // The window's title.
    [[nodiscard]] std::string Caption() const { return windowTitle().toStdString(); }
    void SetCaption(std::string_view caption);

    // Closes the window; closing the main window ends the program.
    void Close() { close(); }

    // Makes the control of design on its designed parent: the group box it
    // names, or the client area. The parent owns it.
    template <typename Control> Control *Add(const Design::Control &design)
    {
        return new Control(ParentOf(design), design);
    }

    // Once every control of the design exists: the content's size, the
    // keyboard order and the focus, and the names screen readers read.
    void Loaded();

protected:
    bool event(QEvent *event) override;

private:
    [[nodiscard]] QWidget *ParentOf(const Design::Control &design) const;
    [[nodiscard]] QWidget *Named(std::string_view name) const;
    void ApplyFrameMargins();

    const Design::Form &design_;
    QWidget *client_;
    QPoint framePosition_;
    QSize frameSize_;
    bool frameApplied_ = false;
};
