#pragma once

// The control kinds of ui.h on the web page: each is a DOM element whose id
// is its design name, made by the form from its entry of app/design.h inside
// the parent's element and placed by the design's pixels. Events reach the
// program through the page's queue (events.h), one at a time.

#include "design.h"
#include "ui.h"

#include <string>
#include <string_view>

// The design's name of a control's element, for the page's glue.
class TWebControl : public TObject
{
public:
    [[nodiscard]] const std::string &Id() const { return id_; }

protected:
    explicit TWebControl(const Design::Control &design) : id_(design.name) {}

private:
    std::string id_;
};

// A span of text as large as its text; an "&" is text like any other.
class TLabel : public TWebControl
{
public:
    TLabel(std::string_view parent, const Design::Control &design);
};

// The picture as a background from the element's top left, at its own size,
// cut at the element's edges.
class TImage : public TWebControl
{
public:
    TImage(std::string_view parent, const Design::Control &design);
};

// A <button>: a click, Space, or Enter while it has the focus presses it.
class TButton : public TWebControl
{
public:
    TButton(std::string_view parent, const Design::Control &design);

    void SetOnClick(TNotifyEvent handler);
};

// An <input type=text>.
class TEdit : public TWebControl
{
public:
    TEdit(std::string_view parent, const Design::Control &design);

    [[nodiscard]] std::string Text() const;
    void SetText(std::string_view text);
};

// A frame, role radiogroup: screen readers name it by its label.
class TGroupBox : public TWebControl
{
public:
    TGroupBox(std::string_view parent, const Design::Control &design);
};

// A <label> holding an <input type=radio> named after its group box, so the
// browser gives the group its keyboard: only the checked one is a tab stop,
// the arrow keys check the previous or next one, going round.
class TRadioButton : public TWebControl
{
public:
    TRadioButton(std::string_view parent, const Design::Control &design);

    [[nodiscard]] bool Checked() const;
    void SetChecked(bool checked);
};

// setInterval, its ticks queued once at most.
class TTimer : public TWebControl
{
public:
    TTimer(std::string_view parent, const Design::Control &design);
    ~TTimer() override;
    TTimer(const TTimer &) = delete;
    TTimer &operator=(const TTimer &) = delete;

    void SetOnTimer(TNotifyEvent handler);
    void SetEnabled(bool enabled);

private:
    int interval_;
    int event_ = -1;
    int running_ = 0; // the browser's interval id, 0 when stopped
};
