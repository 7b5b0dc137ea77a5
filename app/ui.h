#pragma once

// What the window's shared code (Unit1, Project1, errorbox) needs of a
// platform, stated once. Each platform folder (qt/, windows/) implements
// these classes in its controls.h, tform.h and tapplication.h; Unit1 and
// Project1 check them against the concepts below, so a change to what the
// shared code needs fails every platform's build at once, and a platform
// that drifts from it fails its own.

#include "design.h"

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

// Whatever sends an event to a handler: every control, and the form.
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

namespace Ui {

// Every control is made by the form from its entry in app/design.h (see
// Form::Add below) and sends its events as a TObject.
template <typename T>
concept Control = std::derived_from<T, TObject>;

// A line of text, as large as its text; an "&" in it is shown as it is and
// marks no shortcut.
template <typename T>
concept Label = Control<T>;

// The entry's picture, drawn at the screen's pixel density from the
// control's top left and cut at its edges; transparent pixels show the
// window's colour.
template <typename T>
concept Image = Control<T>;

// A push button. Clicking it, Space, or Enter while it has the focus calls
// the handler; Enter with the focus elsewhere presses no button.
template <typename T>
concept Button = Control<T> && requires(T &button, TNotifyEvent handler)
{
    button.SetOnClick(handler);
};

// A one-line edit box: its text in UTF-8.
template <typename T>
concept Edit = Control<T> && requires(T &edit, const T &shown, std::string_view text)
{
    {
        shown.Text()
        } -> std::same_as<std::string>;
    edit.SetText(text);
};

// A plain frame around one group of radio buttons, without a title; the
// window's colour shows inside.
template <typename T>
concept GroupBox = Control<T>;

// One choice. Checking one unchecks the others of its group box; reading
// the state changes nothing. Within a group only the checked button is a
// tab stop, and the arrow keys check the previous or next button, going
// round at either end.
template <typename T>
concept RadioButton = Control<T> && requires(T &button, const T &shown, bool checked)
{
    {
        shown.Checked()
        } -> std::same_as<bool>;
    button.SetChecked(checked);
};

// Ticks every interval of its entry, on the window's thread, while
// enabled; made disabled. Ticks that fall due while a handler runs do not
// pile up.
template <typename T>
concept Timer = Control<T> && requires(T &timer, TNotifyEvent handler, bool enabled)
{
    timer.SetOnTimer(handler);
    timer.SetEnabled(enabled);
};

// The form: a top-level window made from a Design::Form, its outer frame at
// the form's position and size, its controls at fixed places in a client
// area. Add makes the control of an entry on the parent the entry names (a
// group box, or the client area) and keeps it until the form goes; Loaded,
// once every control exists, sets the keyboard order (the first stop gets
// the focus at start) and the names screen readers read. Close closes the
// window; closing the main window ends the program once the handler that
// asked for it has returned.
template <typename F, typename C>
concept MakesControl = requires(F &form, const Design::Control &entry)
{
    {
        form.template Add<C>(entry)
        } -> std::same_as<C *>;
};
template <typename F, typename... Controls>
concept Form = std::derived_from<F, TObject> && std::constructible_from<F, const Design::Form &> &&
               (MakesControl<F, Controls> &&...) &&
               requires(F &form, const F &shown, std::string_view caption)
{
    {
        shown.Caption()
        } -> std::same_as<std::string>;
    form.SetCaption(caption);
    form.Loaded();
    form.Close();
};

// The application object: Initialize before any window is made; Run shows
// the main form and handles events until it closes. ExeName is the running
// program's file in UTF-8; ErrorBox is the modal box with the stop icon,
// the title, the text and one OK button.
template <typename A, typename F>
concept Application = requires(A &application, F &mainForm, const std::string &text)
{
    application.Initialize();
    application.Run(mainForm);
    {
        A::ExeName()
        } -> std::same_as<std::string>;
    A::ErrorBox(text, text);
};

} // namespace Ui
