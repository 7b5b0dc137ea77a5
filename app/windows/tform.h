#pragma once

#include "controlparent.h"
#include "controls.h"
#include "design.h"
#include "ui.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The form of ui.h on the platform's own window, scaled to the dots per inch
// of the screen it is on and again when it moves to another. The keyboard
// is the dialog manager's (IsDialogMessageW in TApplication::Run): Tab and
// Shift+Tab go round the tab order, the arrow keys round a radio button
// group.
class TForm : public TObject
{
public:
    // Not shown yet (TApplication::Run shows it), still without controls.
    explicit TForm(const Design::Form &design);
    ~TForm() override;

    [[nodiscard]] HWND Handle() const { return handle_; }

    [[nodiscard]] std::string Caption() const;
    void SetCaption(std::string_view caption);
    // Posted: the button whose handler closes the window is still in its
    // own message when the handler returns.
    void Close();

    template <typename Control> Control *Add(const Design::Control &design)
    {
        auto control = std::make_unique<Control>(parent_, design);
        Control *made = control.get();
        if constexpr (std::is_same_v<Control, TTimer>)
            timers_.push_back(made);
        components_.push_back(std::move(control));
        return made;
    }

    // Besides ui.h's: the order of the child windows, which is the dialog
    // manager's and screen readers' order.
    void Loaded();

    void Show();

private:
    friend std::intptr_t __stdcall FormProcedure(HWND window, unsigned message, std::uintptr_t wParam,
                                                 std::intptr_t lParam);
    // The window procedure's work, for messages to this form.
    std::intptr_t Dispatch(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    void ScaleTo(int dpi);

    const Design::Form &design_;
    ControlParent parent_;
    HWND handle_ = nullptr;
    std::vector<std::unique_ptr<TObject>> components_;
    std::vector<TTimer *> timers_;
    HWND focus_ = nullptr; // the control to focus when the window is activated
};
