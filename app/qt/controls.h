#pragma once

// The control kinds of the window on Qt Widgets. Each is its Qt widget, so
// that Qt's own tools (QTest, accessibility, styles) see a plain widget, plus
// the few members the window's shared code uses. Each is made from its
// design on the parent the form gives it.

#include "design.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Whatever sends an event to a handler.
using TObject = QObject;
// A handler, told which object sent the event.
using TNotifyEvent = std::function<void(TObject *Sender)>;

// A line of text, as large as its text.
class TLabel : public QLabel
{
public:
    TLabel(QWidget *parent, const Design::Control &design);
};

// The design's picture, drawn at the screen's pixel density from its top
// left and cut at the control's edges.
class TImage : public QLabel
{
public:
    TImage(QWidget *parent, const Design::Control &design);
};

// A push button; Enter presses it while it has the focus, as Space does.
class TButton : public QPushButton
{
public:
    TButton(QWidget *parent, const Design::Control &design);

    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

private:
    TNotifyEvent onClick_;
};

// A one-line edit box.
class TEdit : public QLineEdit
{
public:
    TEdit(QWidget *parent, const Design::Control &design);

    [[nodiscard]] std::string Text() const { return text().toStdString(); }
    void SetText(std::string_view text)
    {
        setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
};

// A group box as designed: a plain etched frame along its own rectangle, no
// title, the window colour inside. The style's own group box would shade its
// inside and drop its frame below a title line it does not have.
class TGroupBox : public QGroupBox
{
public:
    TGroupBox(QWidget *parent, const Design::Control &design);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// One choice; the radio buttons of one group box exclude each other.
class TRadioButton : public QRadioButton
{
public:
    TRadioButton(QWidget *parent, const Design::Control &design);

    [[nodiscard]] bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

// Ticks every interval of its design while enabled; made disabled.
class TTimer : public QTimer
{
public:
    TTimer(QWidget *parent, const Design::Control &design);

    void SetOnTimer(TNotifyEvent handler) { onTimer_ = std::move(handler); }
    void SetEnabled(bool enabled);

private:
    TNotifyEvent onTimer_;
};
