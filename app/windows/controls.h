#pragma once

// The control kinds of ui.h on the platform's own controls: each is a child
// window of the system's classes (BUTTON, STATIC, EDIT), made from its entry
// of app/design.h on the parent window (controlparent.h), placed and given
// its font at that window's dots per inch. The form owns the controls and
// passes each the notifications it sends. <windows.h> stays out of this
// header: its macros would rename the window's members.

#include "controlparent.h"
#include "design.h"
#include "ui.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HDC__;
using HDC = HDC__ *;

// A child window at its entry's place, scaled to the parent's dots per inch,
// in its entry's font.
class TWinControl : public TObject
{
public:
    [[nodiscard]] HWND Handle() const { return handle_; }
    [[nodiscard]] const Design::Control &DesignOf() const { return design_; }

    // The parent's dots per inch changed: place and font again.
    virtual void ScaleTo(int dpi);
    // Puts the control's windows right after previous in the window order
    // (HWND_TOP: first); returns the last of them.
    virtual HWND PlaceAfter(HWND previous);

    // A notification (BN_CLICKED, ...) this control sent to its parent.
    virtual void Notify(int /*code*/) {}
    // Draws an owner-drawn control into dc.
    virtual void Paint(HDC /*dc*/) {}

protected:
    // A window of the system's class className with style; radio buttons
    // are placed relative to their group box, whose sibling they are.
    TWinControl(ControlParent &parent, const Design::Control &design, const wchar_t *className, unsigned long style,
                unsigned long exStyle = 0);

    ControlParent &parent_;

private:
    const Design::Control &design_;
    HWND handle_;
};

// As large as its text in its font; SS_NOPREFIX, so an "&" is shown as it is.
class TLabel : public TWinControl
{
public:
    TLabel(ControlParent &parent, const Design::Control &design);
    void ScaleTo(int dpi) override;

private:
    // As large as its text in its font.
    void FitText();
};

// The icon resource of the entry's picture name, at the size nearest the
// parent's density, drawn owner-drawn from the top left (the system's static
// would stretch it).
class TImage : public TWinControl
{
public:
    TImage(ControlParent &parent, const Design::Control &design);
    ~TImage() override;
    void ScaleTo(int dpi) override;
    void Paint(HDC dc) override;

private:
    // The icon at the size nearest the parent's density.
    void LoadPicture();

    void *icon_ = nullptr;
};

// Shown as the default button while it has the focus; the form tells the
// dialog manager so (DM_GETDEFID), which is how Enter presses only it.
class TButton : public TWinControl
{
public:
    TButton(ControlParent &parent, const Design::Control &design);

    void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    void Notify(int code) override;

private:
    TNotifyEvent onClick_;
};

class TEdit : public TWinControl
{
public:
    TEdit(ControlParent &parent, const Design::Control &design);

    [[nodiscard]] std::string Text() const;
    void SetText(std::string_view text);
};

class TRadioButton;

// The system's group box, drawn without a caption, titled for screen
// readers with the text of the label that names it (see controls.cpp); it
// keeps its radio buttons and which of them is the group's one tab stop.
class TGroupBox : public TWinControl
{
public:
    TGroupBox(ControlParent &parent, const Design::Control &design);
    void ScaleTo(int dpi) override;
    HWND PlaceAfter(HWND previous) override;

    // The group's radio buttons, in the order they are made.
    [[nodiscard]] const std::vector<TRadioButton *> &Buttons() const { return buttons_; }
    void AddButton(TRadioButton *button) { buttons_.push_back(button); }
    // The checked button is the group's one tab stop; with none checked, the first.
    void PlaceTabStop() const;

private:
    std::vector<TRadioButton *> buttons_;
    HWND frame_; // the box on the screen; Handle() is the titled one
};

// The dialog manager moves the check with the arrow keys between the
// buttons from one WS_GROUP to the next: one group box's buttons.
class TRadioButton : public TWinControl
{
public:
    TRadioButton(ControlParent &parent, const Design::Control &design);

    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
    void Notify(int code) override;

private:
    TGroupBox *group_;
};

// SetTimer on the parent window; the form passes on its WM_TIMER.
class TTimer : public TObject
{
public:
    TTimer(ControlParent &parent, const Design::Control &design);
    ~TTimer() override;

    void SetOnTimer(TNotifyEvent handler) { onTimer_ = std::move(handler); }
    void SetEnabled(bool enabled);

    // WM_TIMER for this timer.
    void Tick();

private:
    ControlParent &parent_;
    unsigned interval_;
    bool enabled_ = false;
    TNotifyEvent onTimer_;
};
