#pragma once

#include "design.h"
#include "ui.h"

#include <QPoint>
#include <QScrollArea>
#include <QSize>

#include <string>
#include <string_view>

// The form of ui.h on a QScrollArea: its client area scrolls once the window
// is smaller than its content, and extra room shows the window's colour.
// The outer frame goes to the form's position and size, title bar and
// borders included, once the window manager tells how large they are.
class TForm : public QScrollArea, public TObject
{
public:
    explicit TForm(const Design::Form &design);

    // The parent of the controls; its origin is the client area's top left.
    [[nodiscard]] QWidget *Client() const { return client_; }

    [[nodiscard]] std::string Caption() const { return windowTitle().toStdString(); }
    void SetCaption(std::string_view caption);
    void Close() { close(); }

    // The parent widget owns the control.
    template <typename Control> Control *Add(const Design::Control &design)
    {
        return new Control(ParentOf(design), design);
    }

    // Besides ui.h's: the client area's minimum size (the controls' reach),
    // so that scroll bars come below it.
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
