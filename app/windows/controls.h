#pragma once

// The control kinds of the window on the platform's own controls: each is
// a child window of the system's classes (BUTTON, STATIC, EDIT), made from
// its design on the form, which owns it, places it at the screen's dots per
// inch and passes it the notifications its parent receives. <windows.h>
// stays out of this header: its macros would rename the window's members.

#include "design.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HWND__;
using HWND = HWND__ *;
struct HDC__;
using HDC = HDC__ *;

class TForm;

// Whatever sends an event to a handler.
class TObject
{
public:
    TObject() = default;
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;
    virtual ~TObject() = default;
};

// A handler, told which object sent the event.
using TNotifyEvent = std::function<void(TObject *Sender)>;

// A child window of the form, at the design's place scaled to the form's
// dots per inch, in the design's font.
class TWinControl : public TObject
{
public:
    [[nodiscard]] HWND Handle() const { return handle_; }
    [[nodiscard]] const Design::Control &DesignOf() const { return design_; }

    // The form's dots per inch changed: place and font again.
    virtual void ScaleTo(int dpi);

    // A notification (BN_CLICKED, ...) sent to the form by this control.
    virtual void Notify(int /*code*/) {}
    // Draws an owner-drawn control into dc.
    virtual void Paint(HDC /*dc*/) {}

protected:
    // A window of the system's class className with style; radio buttons
    // are placed relative to their group box, whose sibling they are.
    TWinControl(TForm &form, const Design::Control &design, const wchar_t *className, unsigned long style,
                unsigned long exStyle = 0);

    TForm &form_;

private:
    const Design::Control &design_;
    HWND handle_;
};

// A line of text, as large as its text.
class TLabel : public TWinControl
{
public:
    TLabel(TForm &form, const Design::Control &design);
    void ScaleTo(int dpi) override;
};

// The design's picture (an icon resource of that name), drawn at the
// screen's dots per inch from the control's top left.
class TImage : public TWinControl
{
public:
    TImage(TForm &form, const Design::Control &design);
    ~TImage() override;
    void ScaleTo(int dpi) override;
    void Paint(HDC dc) override;

private:
    void *icon_ = nullptr;
};

// A push button; Enter presses it while it has the focus, as Space does.
class TButton : public TWinControl
{
public:
    TButton(TForm &form, const Design::Control &design);

    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    void Notify(int code) override;

private:
    TNotifyEvent onClick_;
};

// A one-line edit box.
class TEdit : public TWinControl
{
public:
    TEdit(TForm &form, const Design::Control &design);

    [[nodiscard]] std::string Text() const;
    void SetText(std::string_view text);
};

class TRadioButton;

// A plain frame around one group of radio buttons.
class TGroupBox : public TWinControl
{
public:
    TGroupBox(TForm &form, const Design::Control &design);

    // The group's radio buttons, in the order they are made.
    [[nodiscard]] const std::vector<TRadioButton *> &Buttons() const { return buttons_; }
    void AddButton(TRadioButton *button) { buttons_.push_back(button); }
    // The checked button is the group's one tab stop; with none checked, the first.
    void PlaceTabStop() const;

private:
    std::vector<TRadioButton *> buttons_;
};

// One choice; checking it unchecks the others of its group box.
class TRadioButton : public TWinControl
{
public:
    TRadioButton(TForm &form, const Design::Control &design);

    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
    void Notify(int code) override;

private:
    TGroupBox *group_;
};

// Ticks every interval of its design while enabled; made disabled.
class TTimer : public TObject
{
public:
    TTimer(TForm &form, const Design::Control &design);
    ~TTimer() override;

    void SetOnTimer(TNotifyEvent handler) { onTimer_ = std::move(handler); }
    void SetEnabled(bool enabled);

    // WM_TIMER for this timer.
    void Tick();

private:
    TForm &form_;
    unsigned interval_;
    bool enabled_ = false;
    TNotifyEvent onTimer_;
};
