#pragma once

// The control kinds of ui.h on Qt Widgets. Each is its Qt widget, so that
// Qt's own tools (QTest, accessibility, styles) see a plain widget, plus the
// members ui.h asks for; each is made from its entry of app/design.h on the
// parent the form gives it.

#include "design.h"
#include "ui.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <string>
#include <string_view>
#include <utility>

class TLabel : public QLabel, public TObject
{
public:
    TLabel(QWidget *parent, const Design::Control &design);
};

// Its picture rendered for the screen's pixel ratio (pictures.h), so it
// stays sharp at 200 %.
class TImage : public QLabel, public TObject
{
public:
    TImage(QWidget *parent, const Design::Control &design);
};

// Auto-default, so that Enter presses it while it has the focus.
class TButton : public QPushButton, public TObject
{
public:
    TButton(QWidget *parent, const Design::Control &design);

    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }

private:
    TNotifyEvent onClick_;
};

// Makes font the application's font until Made(). A line edit lays its
// text out as it is made, an empty text too, in the application's font
// before it takes any other: made so, it loads no face that nothing is
// drawn in (the application's, DejaVu Sans: half a megabyte at start).
class InItsOwnFont
{
protected:
    explicit InItsOwnFont(const QFont &font);
    void Made() const;

private:
    QFont applicationFont_;
};

// Made in its own font (InItsOwnFont first among its bases).
class TEdit : private InItsOwnFont, public QLineEdit, public TObject
{
public:
    TEdit(QWidget *parent, const Design::Control &design);

    [[nodiscard]] std::string Text() const { return text().toStdString(); }
    // The tick's: its text is shown, not told to screen readers, which read
    // the box on demand instead of every second (accessible.h).
    void SetText(std::string_view text);

    // While the tick writes, or a Tab into the box selects its text: screen
    // readers hear nothing of it.
    [[nodiscard]] bool Quiet() const { return quiet_; }
    // The text is still selected as a Tab into the box selected it.
    [[nodiscard]] bool SelectedOnEntry() const { return selectedOnEntry_; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    bool quiet_ = false;
    bool selectedOnEntry_ = false;
};

// Paints a plain etched frame along its own rectangle and no fill. The
// style's own group box would shade its inside and drop its frame below a
// title line it does not have.
class TGroupBox : public QGroupBox, public TObject
{
public:
    TGroupBox(QWidget *parent, const Design::Control &design);

    // The label over the box that names its group: screen readers read it
    // with each of the box's radio buttons (accessible.h).
    [[nodiscard]] QLabel *Title() const { return title_; }
    void SetTitle(QLabel *title) { title_ = title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *title_ = nullptr;
};

// Qt's exclusive radio buttons of one parent; their tab stops and arrow
// keys are RadioGroupKeys' (radiogroupkeys.h).
class TRadioButton : public QRadioButton, public TObject
{
public:
    TRadioButton(QWidget *parent, const Design::Control &design);

    [[nodiscard]] bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

class TTimer : public QTimer, public TObject
{
public:
    TTimer(QWidget *parent, const Design::Control &design);

    void SetOnTimer(TNotifyEvent handler) { onTimer_ = std::move(handler); }
    void SetEnabled(bool enabled);

private:
    TNotifyEvent onTimer_;
};
