#pragma once

#include "controls.h"
#include "design.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct HBRUSH__;
using HBRUSH = HBRUSH__ *;
struct HFONT__;
using HFONT = HFONT__ *;

// A top-level window as the designer lays it out: the outer frame at the
// designed place and size, the controls at fixed places in its client area,
// all scaled to the dots per inch of the screen the window is on and scaled
// again when it moves to another. The keyboard is the dialog manager's
// (IsDialogMessageW in TApplication::Run): Tab and Shift+Tab go round the
// tab order, the arrow keys round a radio button group.
class TForm : public TObject
{
public:
    // The window of design, not shown yet, still without controls.
    explicit TForm(const Design::Form &design);
    ~TForm() override;

    [[nodiscard]] HWND Handle() const { return handle_; }

    // The window's title.
    [[nodiscard]] std::string Caption() const;
    void SetCaption(std::string_view caption);

    // Closes the window; closing the main window ends the program.
    void Close();

    // Makes the control of design; the form owns it.
    template <typename Control> Control *Add(const Design::Control &design)
    {
        auto control = std::make_unique<Control>(*this, design);
        Control *made = control.get();
        components_.push_back(std::move(control));
        return made;
    }

    // Once every control of the design exists: the keyboard order, the
    // groups and the control with the focus at start.
    void Loaded();

    void Show();

    // ---- For the controls -----------------------------------------------------
    [[nodiscard]] int Dpi() const { return dpi_; }
    // A length of the design, in pixels at the window's dots per inch.
    [[nodiscard]] int Scale(int length) const;
    // The design's face (or its fallback) at characterHeight design pixels.
    [[nodiscard]] HFONT FontOf(int characterHeight);
    [[nodiscard]] HBRUSH Brush() const { return brush_; }
    [[nodiscard]] TWinControl *Named(std::string_view name) const;
    // Registers a control and gives it its identifier.
    int Register(TWinControl *control);
    void Register(TTimer *timer) { timers_.push_back(timer); }

    // The window procedure's work, for messages to this form.
    std::intptr_t Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

private:
    [[nodiscard]] TWinControl *ControlOf(HWND handle) const;
    void ScaleTo(int dpi);

    const Design::Form &design_;
    HBRUSH brush_;
    HWND handle_ = nullptr;
    int dpi_ = 96;
    std::wstring fontFace_;
    std::map<int, HFONT> fonts_; // by height in pixels
    std::vector<std::unique_ptr<TObject>> components_;
    std::vector<TWinControl *> controls_;
    std::vector<TTimer *> timers_;
    HWND focus_ = nullptr; // the control to focus when the window is activated
};
